#include "support/TextFields.h"

namespace cvp::support {
namespace {
bool IsControlOrBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
}  // namespace

bool IsBlank(std::string_view text) {
    for (char c : text)
        if (!IsControlOrBlank(c))
            return false;
    return true;
}

std::string Trim(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsControlOrBlank(text[begin]))
        ++begin;
    while (end > begin && IsControlOrBlank(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

std::string GetField(std::string_view text, char sep, int index, const std::string& def) {
    if (index < 0)
        return def;
    std::string_view field;
    bool found = false;
    if (text.find(sep) == std::string_view::npos) {
        if (index == 0) {
            field = text;
            found = true;
        }
    } else {
        size_t start = 0;
        for (int k = 0; k < index; ++k) {
            size_t next = text.find(sep, start);
            if (next == std::string_view::npos)
                return def;
            start = next + 1;
        }
        size_t stop = text.find(sep, start);
        field = text.substr(start, stop == std::string_view::npos ? std::string_view::npos
                                                                   : stop - start);
        found = true;
    }
    if (!found || IsBlank(field))
        return def;
    return Trim(field);
}

int FieldCount(std::string_view text, char sep) {
    if (text.empty())
        return 0;
    int count = 1;
    for (char c : text)
        if (c == sep)
            ++count;
    return count;
}

std::string AsciiUpperCase(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return result;
}

}  // namespace cvp::support
