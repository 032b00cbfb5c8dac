// Reads any text as a header line typed with "|" between its parts and as a
// friendly text of its own, and expands its macros and fields as a page
// would at a fixed moment. The columns must hold every cell, a typed line
// never makes more than three of them (whatever separators its text and its
// macros' values hold), its parts typed again with a backslash before their
// separators must read back as they were, a normalised column format must
// stay as it is when normalised again, and a decoration that matches a
// preset must be that preset's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "pageprinter/FriendlyFormat.h"
#include "pageprinter/PageDecoration.h"
#include "pageprinter/TableFormat.h"
#include "pageprinter/TextUtil.h"

using namespace cvp::pageprinter;

namespace {

constexpr char32_t kSeparator = U'|';
constexpr double kDefaultColWidth = 2.5;

const TMacroValues& Values() {
    static const TMacroValues values = [] {
        std::tm when{};
        when.tm_year = 2024 - 1900;
        when.tm_mon = 1;
        when.tm_mday = 29;
        when.tm_hour = 23;
        when.tm_min = 59;
        when.tm_sec = 60;
        when.tm_wday = 4;
        when.tm_yday = 59;
        TMacroValues v = MacroValuesAt(when, "/var/reports/ledger & co.txt");
        v.modified = when;
        v.printer = U"Office";
        return v;
    }();
    return values;
}

// Returns how many columns the format has.
size_t Expand(std::u32string_view text) {
    const TFriendlyFormat parsed = ParseFriendlyFormat(text, kSeparator, 7.5, Values());
    const std::u32string format = NormaliseFormat(parsed.format, kSeparator, kDefaultColWidth);
    if (NormaliseFormat(format, kSeparator, kDefaultColWidth) != format)
        std::abort();
    const auto specs = SplitCells(format, kSeparator);
    for (const auto& spec : specs)
        ParseColumnSpec(spec, kDefaultColWidth);
    TFieldValues fields;
    fields.line = 12;
    fields.page = 3;
    fields.date = Values().shortDate;
    fields.time = Values().longTime;
    fields.title = U"{$PAGE}";
    for (const auto& cell : parsed.cells) {
        ExpandFields(cell, fields);
        fields.pages = 0;
        ExpandFields(cell, fields);
        fields.pages = 40;
    }
    if (parsed.cells.size() > specs.size())
        std::abort();
    return parsed.cells.size();
}

// The line as one would type it: separators in a part after a backslash.
std::u32string Typed(const THeaderLine& line) {
    std::u32string typed;
    for (const std::u32string* part : {&line.left, &line.centre, &line.right}) {
        if (part != &line.left)
            typed.push_back(kSeparator);
        for (char32_t c : *part) {
            if (c == kSeparator)
                typed.push_back(U'\\');
            typed.push_back(c);
        }
    }
    return typed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::u32string text =
        Utf8ToU32(std::string_view(reinterpret_cast<const char*>(data), size));
    Expand(text);
    const THeaderLine line = ParseHeaderLine(text, kSeparator);
    // Alignment macros typed in a part make columns of their own.
    const bool aligns = (line.left + line.centre + line.right).find(U'&') != std::u32string::npos;
    if (Expand(FriendlyText(line)) > 3 && !aligns)
        std::abort();
    // A part that ends in a backslash cannot be typed before a separator.
    const auto endsInBackslash = [](const std::u32string& part) {
        return !part.empty() && part.back() == U'\\';
    };
    if (!endsInBackslash(line.left) && !endsInBackslash(line.centre) &&
        ParseHeaderLine(Typed(line), kSeparator) != line)
        std::abort();
    // Table lines take a column format as typed.
    const std::u32string format = NormaliseFormat(text, kSeparator, kDefaultColWidth, 2.54);
    if (NormaliseFormat(format, kSeparator, kDefaultColWidth) != format)
        std::abort();

    TPageDecoration decoration;
    decoration.header = line;
    decoration.footer = ParseHeaderLine(text.substr(text.size() / 2), kSeparator);
    decoration.boldHeader = size % 2 != 0;
    if (const auto preset = PresetOf(decoration)) {
        TPageDecoration made = decoration;
        ApplyPreset(made, *preset);
        if (made != decoration)
            std::abort();
    }
    return 0;
}
