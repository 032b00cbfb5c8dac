#include "pageprinter/FriendlyFormat.h"

#include <string>
#include <vector>

#include "pageprinter/TableFormat.h"
#include "pageprinter/TextUtil.h"

namespace cvp::pageprinter {

namespace {

std::u32string FormatTime(const std::tm& when, const char* pattern) {
    char buffer[256];
    size_t n = std::strftime(buffer, sizeof buffer, pattern, &when);
    return Utf8ToU32(std::string_view(buffer, n));
}

std::tm Now() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

std::u32string ToU32(int value) {
    std::string digits = std::to_string(value);
    return std::u32string(digits.begin(), digits.end());
}

}  // namespace

TMacroValues MacroValuesAt(const std::tm& when, const std::string& fileName) {
    TMacroValues values;
    values.longDate = FormatTime(when, "%A, %d %B %Y");
    values.shortDate = FormatTime(when, "%x");
    values.longTime = FormatTime(when, "%X");
    values.shortTime = FormatTime(when, "%H:%M");
    values.fileName = Utf8ToU32(fileName);
    size_t slash = fileName.find_last_of('/');
    values.baseName = Utf8ToU32(slash == std::string::npos ? fileName : fileName.substr(slash + 1));
    return values;
}

TMacroValues CurrentMacroValues(const std::string& fileName) {
    return MacroValuesAt(Now(), fileName);
}

TFriendlyFormat ParseFriendlyFormat(std::u32string_view text, char32_t separator,
                                    double textAreaWidth, const TMacroValues& values) {
    TFriendlyFormat result;
    std::vector<char32_t> alignments;
    bool pending = false;
    for (char32_t c : text) {
        if (c == U'&' && !pending) {
            pending = true;
            continue;
        }
        if (!pending) {
            result.data.push_back(c);
            continue;
        }
        pending = false;
        char32_t alignment = 0;
        std::u32string expansion;
        switch (c) {
            case U'&':
                expansion = U"&";
                break;
            case U'D':
                expansion = values.longDate;
                break;
            case U'd':
                expansion = values.shortDate;
                break;
            case U'T':
                expansion = values.longTime;
                break;
            case U't':
                expansion = values.shortTime;
                break;
            case U'F':
                expansion = values.fileName;
                break;
            case U'f':
                expansion = values.baseName;
                break;
            case U'i':
                expansion = U"{$TITLE}";
                break;
            case U'p':
                expansion = U"{$PAGE}";
                break;
            case U'l':
                alignment = U'<';
                break;
            case U'c':
                alignment = U'^';
                break;
            case U'r':
                alignment = U'>';
                break;
            default:
                expansion = U" ";
                break;
        }
        if (alignment != 0) {
            if (!result.data.empty()) {
                if (alignments.empty()) {
                    alignments.push_back(U'<');
                }
                result.data.push_back(separator);
            }
            alignments.push_back(alignment);
        } else {
            result.data += expansion.empty() ? U" " : expansion;
        }
    }
    if (alignments.empty()) {
        alignments.push_back(U'<');
    }
    const std::u32string width =
        FormatFixed2(textAreaWidth / static_cast<double>(alignments.size()));
    for (size_t i = 0; i < alignments.size(); ++i) {
        if (i > 0) {
            result.format.push_back(separator);
        }
        result.format.push_back(alignments[i]);
        result.format += width;
    }
    return result;
}

TFieldValues CurrentFieldValues(int line, int page, const std::string& title) {
    TFieldValues values;
    std::tm now = Now();
    values.line = line;
    values.page = page;
    values.date = FormatTime(now, "%x");
    values.time = FormatTime(now, "%X");
    values.title = Utf8ToU32(title);
    return values;
}

std::u32string ExpandFields(std::u32string_view cell, const TFieldValues& values) {
    std::u32string out(cell);
    if (out.find(U"{$") == std::u32string::npos) {
        return out;
    }
    ReplaceAll(out, U"{$LINE}", ToU32(values.line));
    ReplaceAll(out, U"{$PAGE}", ToU32(values.page));
    ReplaceAll(out, U"{$DATE}", values.date);
    ReplaceAll(out, U"{$TIME}", values.time);
    ReplaceAll(out, U"{$TITLE}", values.title);
    return out;
}

}  // namespace cvp::pageprinter
