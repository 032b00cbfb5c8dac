/*
 * Turns the chosen report pages into the sides of paper to print, in print order. PlanSheets
 * filters the pages by page set and groups them numberUp to a side with Impose. It may reverse the
 * sides and pads them with blank sides, then repeats the set for the copies, either collated or
 * sheet by sheet.
 */
#include "pageprinter/SheetPlan.h"

#include <algorithm>

namespace cvp::pageprinter {

namespace {

using Sides = std::vector<TSheetSide>;

// Groups consecutive pages numberUp at a time, and the last side may be short: five pages at 2 up
// give {1,2},{3,4},{5}.
Sides Impose(const std::vector<int>& pages, int numberUp) {
    Sides sides;
    for (size_t i = 0; i < pages.size(); i += static_cast<size_t>(numberUp)) {
        TSheetSide side;
        for (int cell = 0; cell < numberUp && i + cell < pages.size(); ++cell)
            side.pages.push_back(pages[i + cell]);
        sides.push_back(std::move(side));
    }
    return sides;
}

int SheetsOf(size_t pageCount, int numberUp) {
    return static_cast<int>((pageCount + numberUp - 1) / numberUp);
}

}  // namespace

std::vector<TSheetSide> PlanSheets(const std::vector<int>& pages,
                                   const cvp::printing::TSheetOptions& options, int copies,
                                   bool collate) {
    const int numberUp = std::max(1, options.numberUp);
    std::vector<int> chosen;
    size_t oddCount = 0;
    for (int page : pages) {
        bool odd = page % 2 != 0;
        oddCount += odd ? 1 : 0;
        if (options.pageSet == "odd" ? odd : options.pageSet == "even" ? !odd : true)
            chosen.push_back(page);
    }
    Sides copy = Impose(chosen, numberUp);
    if (options.reverse)
        std::reverse(copy.begin(), copy.end());
    if (options.pageSet == "even" && options.reverse) {
        // The turned stack of the odd pass comes back last sheet first; that
        // sheet has no back of its own when the odd pages fill more sheets.
        int missing = SheetsOf(oddCount, numberUp) - static_cast<int>(copy.size());
        // For example, with pages 1 to 5 one up, the odd pass has 3 sheets and this pass has
        // {4},{2}, so one blank leads.
        if (missing > 0)
            copy.insert(copy.begin(), static_cast<size_t>(missing), TSheetSide{});
    }
    if (copy.empty())
        return {};
    // An odd count of two-sided sides gets a blank back, so the next copy starts on its own sheet.
    if (options.twoSided && copy.size() % 2 != 0)
        copy.push_back(TSheetSide{});

    Sides plan;
    copies = std::max(1, copies);
    if (collate || copies == 1) {
        for (int c = 0; c < copies; ++c)
            plan.insert(plan.end(), copy.begin(), copy.end());
        return plan;
    }
    // Uncollated: each sheet (both its sides) again and again.
    const size_t perSheet = options.twoSided ? 2 : 1;
    // Two-sided sides come in pairs after the padding above; A,B,C,D with 2 copies give
    // A,B,A,B,C,D,C,D.
    for (size_t i = 0; i < copy.size(); i += perSheet)
        for (int c = 0; c < copies; ++c)
            plan.insert(plan.end(), copy.begin() + static_cast<long>(i),
                        copy.begin() + static_cast<long>(i + perSheet));
    return plan;
}

}  // namespace cvp::pageprinter
