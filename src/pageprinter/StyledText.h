#pragma once
// A line's look beyond the page's font: bold, underline and colour, as
// terminals and line printers give them. Runs index the line's characters.

#include <cstddef>
#include <optional>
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

}  // namespace cvp::pageprinter
