#pragma once
// Which report pages land on which side of paper: page set, order, pages per
// sheet and copies, with a blank back where a two-sided copy would otherwise
// share its last sheet with the next.

#include <vector>

#include "printing/JobChoices.h"

namespace cvp::pageprinter {

// One side of a sheet: the report pages of its cells in cell order (0 for an
// empty cell); no pages at all for a blank side.
struct TSheetSide {
    std::vector<int> pages;
    bool operator==(const TSheetSide&) const = default;
};

// pages: the chosen pages in the order asked for (a range or a list). The
// page set counts the report's own page numbers. With reverse and the even
// set, a blank leads where the odd pass has one sheet more, so that a
// turned stack gets its backs right.
std::vector<TSheetSide> PlanSheets(const std::vector<int>& pages,
                                   const cvp::printing::TSheetOptions& options, int copies,
                                   bool collate);

}  // namespace cvp::pageprinter
