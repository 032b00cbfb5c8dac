#pragma once
// A line's look beyond the page's font: bold, underline and colour, as
// terminals and line printers give them. Runs index the line's characters.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "pageprinter/PagePrinterTypes.h"

namespace cvp::pageprinter {

struct TTextStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::optional<TColor> foreground;  // empty: the font's colour
    std::optional<TColor> background;  // empty: the paper
    bool operator==(const TTextStyle&) const = default;
    bool Plain() const { return *this == TTextStyle{}; }
};

// Characters [start, start + length) of a line drawn in style.
struct TStyleRun {
    size_t start = 0;
    size_t length = 0;
    TTextStyle style;
    bool operator==(const TStyleRun&) const = default;
};

// Runs in ascending order, not overlapping; characters in no run are plain.
using TStyleRuns = std::vector<TStyleRun>;

// The runs over characters [start, start + length) of the line, counted from
// start.
TStyleRuns SliceRuns(const TStyleRuns& runs, size_t start, size_t length);

// The runs over ExpandTabs(text, tabSize): a tab's blanks take its style.
TStyleRuns ExpandTabsInRuns(std::u32string_view text, int tabSize, const TStyleRuns& runs);

// A line of size characters cut where the style changes, plain gaps
// included; neighbouring runs of one style make one segment.
struct TStyleSegment {
    size_t start = 0;
    size_t length = 0;
    TTextStyle style;
};
std::vector<TStyleSegment> StyleSegments(const TStyleRuns& runs, size_t size);

}  // namespace cvp::pageprinter
