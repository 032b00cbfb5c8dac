#include "pageprinter/PageRange.h"

#include <charconv>

#include "support/TextFields.h"

namespace cvp::pageprinter {

std::optional<int> ParsePageNumber(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

int ParsePageRange(std::string_view text, int pageCount, std::vector<std::string>& list) {
    using cvp::support::Trim;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string_view raw = text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        std::string field = Trim(raw);
        if (field.empty())
            break;
        size_t dash = field.find('-');
        if (dash == std::string::npos) {
            if (std::optional<int> page = ParsePageNumber(field))
                list.push_back(std::to_string(*page));
        } else {
            std::optional<int> first = ParsePageNumber(Trim(field.substr(0, dash)));
            size_t secondDash = field.find('-', dash + 1);
            std::string endText = Trim(field.substr(dash + 1, secondDash == std::string::npos
                                                                  ? std::string::npos
                                                                  : secondDash - dash - 1));
            std::optional<int> last =
                endText.empty() ? std::optional<int>(pageCount) : ParsePageNumber(endText);
            if (first && last) {
                for (long long page = *first; page <= *last; ++page) {
                    list.push_back(std::to_string(page));
                    if (page > pageCount)
                        break;
                }
            }
        }
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return static_cast<int>(list.size());
}

bool PageListInRange(const std::vector<std::string>& list, int pageCount) {
    if (list.empty())
        return false;
    for (const std::string& entry : list) {
        std::optional<int> page = ParsePageNumber(entry);
        if (!page || *page < 1 || *page > pageCount)
            return false;
    }
    return true;
}

}  // namespace cvp::pageprinter
