#include "pageprinter/FriendlyFormat.h"

#include <sys/stat.h>

#include <cwchar>
#include <string>
#include <vector>

#include "pageprinter/TableFormat.h"
#include "pageprinter/TextUtil.h"

namespace cvp::pageprinter {

namespace {

static_assert(sizeof(wchar_t) == sizeof(char32_t), "wide characters are UTF-32");

std::tm Now(std::time_t t = 0) {
    if (t == 0)
        t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

std::u32string ToU32(int value) {
    std::string digits = std::to_string(value);
    return std::u32string(digits.begin(), digits.end());
}

// The pattern in braces right after a macro at text[at]; at moves past it.
std::optional<std::u32string_view> TakePattern(std::u32string_view text, size_t& at) {
    if (at + 1 >= text.size() || text[at + 1] != U'{')
        return std::nullopt;
    const size_t close = text.find(U'}', at + 2);
    if (close == std::u32string_view::npos)
        return std::nullopt;
    std::u32string_view pattern = text.substr(at + 2, close - at - 2);
    at = close;
    return pattern;
}

}  // namespace

std::u32string FormatTime(const std::tm& when, std::u32string_view pattern) {
    if (pattern.empty())
        return {};
    // Wide, so that the month and day names come right whatever the
    // locale's character set.
    const std::wstring wide(pattern.begin(), pattern.end());
    std::wstring buffer;
    for (size_t size : {size_t(256), size_t(4096)}) {
        buffer.resize(size);
        if (size_t n = std::wcsftime(buffer.data(), size, wide.c_str(), &when))
            return std::u32string(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
    }
    return {};
}

std::optional<std::tm> FileModified(const std::string& fileName) {
    struct stat info {};
    if (fileName.empty() || ::stat(fileName.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    std::tm local{};
    if (localtime_r(&info.st_mtime, &local) == nullptr)
        return std::nullopt;
    return local;
}

TMacroValues MacroValuesAt(const std::tm& when, const std::string& fileName) {
    TMacroValues values;
    values.when = when;
    values.longDate = FormatTime(when, U"%A, %d %B %Y");
    values.shortDate = FormatTime(when, U"%x");
    values.longTime = FormatTime(when, U"%X");
    values.shortTime = FormatTime(when, U"%H:%M");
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
    result.cells.emplace_back();
    std::vector<char32_t> alignments;
    bool pending = false;
    for (size_t at = 0; at < text.size(); ++at) {
        const char32_t c = text[at];
        if (c == U'&' && !pending) {
            pending = true;
            continue;
        }
        if (!pending) {
            result.data.push_back(c);
            result.cells.back().push_back(c);
            continue;
        }
        pending = false;
        char32_t alignment = 0;
        std::u32string expansion;
        // A moment: its pattern, when the text names one, else the locale's.
        auto moment = [&](const std::tm& when, const std::u32string& usual) {
            const std::optional<std::u32string_view> pattern = TakePattern(text, at);
            return pattern ? FormatTime(when, *pattern) : usual;
        };
        switch (c) {
            case U'&':
                expansion = U"&";
                break;
            case U'D':
                expansion = moment(values.when, values.longDate);
                break;
            case U'd':
                expansion = moment(values.when, values.shortDate);
                break;
            case U'T':
                expansion = moment(values.when, values.longTime);
                break;
            case U't':
                expansion = moment(values.when, values.shortTime);
                break;
            case U'm':
                if (values.modified)
                    expansion = moment(*values.modified, FormatTime(*values.modified, U"%x %X"));
                else
                    TakePattern(text, at);
                break;
            case U'N':
                expansion = U"{$PAGES}";
                break;
            case U'q':
                expansion = values.printer;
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
                result.cells.emplace_back();
            }
            alignments.push_back(alignment);
        } else {
            if (expansion.empty())
                expansion = U" ";
            result.data += expansion;
            result.cells.back() += expansion;
        }
    }
    if (result.data.empty())
        result.cells.clear();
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

TFieldValues CurrentFieldValues(int line, int page, const std::string& title, std::time_t when) {
    TFieldValues values;
    std::tm now = Now(when);
    values.line = line;
    values.page = page;
    values.date = FormatTime(now, U"%x");
    values.time = FormatTime(now, U"%X");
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
    ReplaceAll(out, U"{$PAGES}", values.pages > 0 ? ToU32(values.pages) : U"?");
    ReplaceAll(out, U"{$DATE}", values.date);
    ReplaceAll(out, U"{$TIME}", values.time);
    ReplaceAll(out, U"{$TITLE}", values.title);
    return out;
}

}  // namespace cvp::pageprinter
