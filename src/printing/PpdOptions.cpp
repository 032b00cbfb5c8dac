#include "printing/PpdOptions.h"

#include <cstdint>
#include <string>

namespace cvp::printing {

namespace {

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// "Name/Label" -> Name and Label (the name when there is no label).
void SplitTranslation(std::string_view text, std::string& name, std::string& label) {
    size_t slash = text.find('/');
    name = std::string(Trimmed(text.substr(0, slash)));
    label = slash == std::string_view::npos ? name : std::string(Trimmed(text.substr(slash + 1)));
}

}  // namespace

std::vector<TOptionChoices> ParsePpdOptions(std::string_view ppd) {
    std::vector<TOptionChoices> options;
    std::vector<std::pair<std::string, std::string>> defaults;
    size_t open = SIZE_MAX;  // index: the list grows under it
    bool inQuote = false;
    size_t pos = 0;
    while (pos < ppd.size()) {
        size_t end = ppd.find('\n', pos);
        std::string_view line = ppd.substr(pos, end == std::string_view::npos ? end : end - pos);
        pos = end == std::string_view::npos ? ppd.size() : end + 1;
        const bool startsInQuote = inQuote;
        for (char ch : line)
            if (ch == '"')
                inQuote = !inQuote;
        if (startsInQuote || line.size() < 2 || line[0] != '*' || line[1] == '%')
            continue;
        size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        std::string_view head = Trimmed(line.substr(1, colon - 1));
        std::string_view value = Trimmed(line.substr(colon + 1));
        size_t space = head.find_first_of(" \t");
        std::string_view keyword = head.substr(0, space);
        std::string_view option =
            space == std::string_view::npos ? std::string_view{} : Trimmed(head.substr(space));
        if (keyword == "OpenUI" || keyword == "JCLOpenUI") {
            if (option.empty() || option[0] != '*')
                continue;
            std::string name, label;
            SplitTranslation(option.substr(1), name, label);
            options.push_back({name, {}, {}});
            open = options.size() - 1;
        } else if (keyword == "CloseUI" || keyword == "JCLCloseUI") {
            open = SIZE_MAX;
        } else if (keyword.rfind("Default", 0) == 0 && option.empty() && keyword.size() > 7) {
            defaults.emplace_back(std::string(keyword.substr(7)), std::string(value));
        } else if (open != SIZE_MAX && keyword == options[open].name && !option.empty()) {
            std::string choice, label;
            SplitTranslation(option, choice, label);
            options[open].values.push_back({choice, label});
        }
    }
    for (const auto& [name, value] : defaults)
        for (TOptionChoices& option : options)
            if (option.name == name)
                option.defaultValue = value;
    return options;
}

}  // namespace cvp::printing
