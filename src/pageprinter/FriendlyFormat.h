#pragma once
// Friendly header and footer texts ("&lReport&r Page &p") and the fields
// ("{$PAGE}" and others) that table cells may hold.

#include <ctime>
#include <string>
#include <string_view>

namespace cvp::pageprinter {

// What the date, time and file name macros expand to.
struct TMacroValues {
    std::u32string longDate, shortDate, longTime, shortTime;
    std::u32string fileName;  // the whole name as set
    std::u32string baseName;  // without its folder
};

TMacroValues MacroValuesAt(const std::tm& when, const std::string& fileName);
TMacroValues CurrentMacroValues(const std::string& fileName);

struct TFriendlyFormat {
    std::u32string data;
    std::u32string format;  // not yet normalised
};

// Splits the text into columns at the alignment macros; the columns share
// textAreaWidth evenly.
TFriendlyFormat ParseFriendlyFormat(std::u32string_view text, char32_t separator,
                                    double textAreaWidth, const TMacroValues& values);

struct TFieldValues {
    int line = 0;
    int page = 0;
    std::u32string date;  // short date
    std::u32string time;  // long time
    std::u32string title;
};

TFieldValues CurrentFieldValues(int line, int page, const std::string& title);
// Fills in every field occurrence; other "{$" sequences stay.
std::u32string ExpandFields(std::u32string_view cell, const TFieldValues& values);

}  // namespace cvp::pageprinter
