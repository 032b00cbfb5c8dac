#pragma once
// What a page carries besides the report: header and footer lines, line
// numbers in a gutter and the shaded bands of green-bar paper. One value that
// the window's Page Setup and the command line fill in alike and hand to the
// page printer (TPagePrinter::SetDecoration).

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "pageprinter/PagePrinterTypes.h"

namespace cvp::pageprinter {

// One header or footer line: left, centred and right text, each with the
// friendly macros (&f, &d, &p, &N, ...). An empty part draws nothing.
struct THeaderLine {
    std::u32string left, centre, right;
    bool Empty() const { return left.empty() && centre.empty() && right.empty(); }
    bool operator==(const THeaderLine&) const = default;
};

enum class THeaderPreset {
    hpNone,  // no header, no footer
    hpPage,  // a footer with "Page N" on the right
    hpFull,  // a bold header: file name, today's date, "Page N of M"
};

enum class TLineNumbering { lnOff, lnEveryLine, lnEveryFifth };

enum class TBarColour { bcGrey, bcGreen };

struct TPageDecoration {
    THeaderLine header, footer;
    // Header and footer in the report font's bold face instead of the face itself.
    bool boldHeader = false;
    TLineNumbering lineNumbers = TLineNumbering::lnOff;
    int firstLineNumber = 1;  // the number of the report's first line
    // Bands of this many lines shaded, as many plain, from the top of the
    // text area down; 0: no bands.
    int barLines = 0;
    TBarColour barColour = TBarColour::bcGreen;

    bool operator==(const TPageDecoration&) const = default;
};

// The header, footer and header font of a preset; line numbers and bands are
// left as they are.
void ApplyPreset(TPageDecoration& decoration, THeaderPreset preset);
// The preset whose header, footer and font these are, if any.
std::optional<THeaderPreset> PresetOf(const TPageDecoration& decoration);

// "left|centre|right" as typed: parts split at the separator, missing ones
// empty ("||right" leaves two empty). A separator after a backslash is text
// of its part, and so is one past the second. Macros expand after the split,
// so that a value with a separator in it (a file name) stays in its part.
THeaderLine ParseHeaderLine(std::u32string_view text, char32_t separator = U'|');
// The friendly text (TPagePrinter::SetFriendlyHeader) that lays the line out:
// a lone part in one column of the whole width, otherwise a column per side.
std::u32string FriendlyText(const THeaderLine& line);

// The bands' fill; a printer without colour gets the grey.
TColor BarFill(TBarColour colour, bool monochrome = false);

// The macros a header part may hold, in the order a menu offers them.
struct THeaderMacro {
    std::u32string_view code;  // "&p"
    std::string_view name;     // "Page number"
};
std::span<const THeaderMacro> HeaderMacros();

}  // namespace cvp::pageprinter
