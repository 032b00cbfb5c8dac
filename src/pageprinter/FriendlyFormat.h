#pragma once
// Friendly header and footer texts ("&lReport&r Page &p") and the fields
// ("{$PAGE}" and others) that table cells may hold.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cvp::pageprinter {

// What the date, time, file and printer macros expand to.
struct TMacroValues {
    std::u32string longDate, shortDate, longTime, shortTime;
    std::u32string fileName;  // the whole name as set
    std::u32string baseName;  // without its folder
    std::tm when{};           // the moment the dates and times show
    // When the file was last changed; none for a report without a file.
    std::optional<std::tm> modified;
    std::u32string printer;
};

TMacroValues MacroValuesAt(const std::tm& when, const std::string& fileName);
TMacroValues CurrentMacroValues(const std::string& fileName);
// The file's last change in local time; none when it cannot be read.
std::optional<std::tm> FileModified(const std::string& fileName);

// A moment in the C library's LC_TIME locale, by a strftime pattern.
std::u32string FormatTime(const std::tm& when, std::u32string_view pattern);

struct TFriendlyFormat {
    // The columns' texts, macros expanded and fields left as they are;
    // none for a text that draws nothing. A separator in a column's text
    // (typed, or from a macro such as a file name) is text like any other.
    std::vector<std::u32string> cells;
    // The cells joined by the separator, as a table line writes them.
    std::u32string data;
    std::u32string format;  // not yet normalised
};

// Splits the text into columns at the alignment macros; the columns share
// textAreaWidth evenly. A date or time macro followed by a pattern in braces
// ("&d{%Y-%m-%d}") shows the moment by that pattern.
TFriendlyFormat ParseFriendlyFormat(std::u32string_view text, char32_t separator,
                                    double textAreaWidth, const TMacroValues& values);

struct TFieldValues {
    int line = 0;
    int page = 0;
    std::u32string date;  // short date
    std::u32string time;  // long time
    std::u32string title;
    int pages = 0;  // the layout's page count; 0 while unknown
};

// The date and time are those of `when`, or of now when it is 0.
TFieldValues CurrentFieldValues(int line, int page, const std::string& title, std::time_t when = 0);
// Fills in every field occurrence; other "{$" sequences stay. "{$PAGES}"
// is "?" while the page count is unknown.
std::u32string ExpandFields(std::u32string_view cell, const TFieldValues& values);

}  // namespace cvp::pageprinter
