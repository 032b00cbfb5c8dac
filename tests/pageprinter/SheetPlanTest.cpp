// Which report pages share a sheet side, in which order, and where a blank
// back keeps two-sided copies apart.
#include <gtest/gtest.h>

#include "pageprinter/SheetPlan.h"

using cvp::pageprinter::PlanSheets;
using cvp::pageprinter::TSheetSide;
using cvp::printing::TSheetOptions;

namespace {

TEST(SheetPlan, PagesSetOrderCopiesAndBlankBacks) {
    using Sides = std::vector<TSheetSide>;
    auto plan = [](int pages, TSheetOptions o, int copies = 1, bool collate = true) {
        std::vector<int> list;
        for (int p = 1; p <= pages; ++p)
            list.push_back(p);
        return PlanSheets(list, o, copies, collate);
    };
    TSheetOptions even{1, "lrtb", "even", true, false, false};
    EXPECT_EQ(plan(5, even), (Sides{{}, {{4}}, {{2}}}));
    TSheetOptions evenUp2{2, "lrtb", "even", true, false, false};
    // 5 pages: odd 1,3,5 fill 2 sheets two up, even 2,4 one.
    EXPECT_EQ(plan(5, evenUp2), (Sides{{}, {{2, 4}}}));
    TSheetOptions duplex{1, "lrtb", "all", false, false, true};
    EXPECT_EQ(plan(1, duplex, 2, false), (Sides{{{1}}, {}, {{1}}, {}}));
    EXPECT_EQ(plan(0, duplex, 3), Sides{});
    // A page set counts the report's own numbers, whatever the range.
    TSheetOptions odd{1, "lrtb", "odd", false, false, false};
    EXPECT_EQ(PlanSheets({2, 3, 4, 5}, odd, 1, true), (Sides{{{3}}, {{5}}}));
}

}  // namespace
