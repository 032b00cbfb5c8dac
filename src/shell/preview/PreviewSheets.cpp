/*
 * Keeps the plan of sheet sides the preview shows. Update lays out pages 1 to the page count
 * through PlanSheets and builds a reverse index from page to side, which the lookups below read.
 * Side numbers count from 1 and index sides_ after subtracting one. sheetOf_ is indexed by page
 * number, and its slot 0 is never filled.
 */
#include "shell/preview/PreviewSheets.h"

#include <algorithm>
#include <numeric>

namespace cvp::shell {

namespace {

// How long a growing page count may go unplanned when it has not yet doubled.
constexpr std::chrono::milliseconds kGrowingReplan(250);

}  // namespace

void TPreviewSheets::Update(int pageCount, const cvp::printing::TSheetOptions& options,
                            bool growing) {
    if (pageCount == pageCount_ && options == options_)
        return;
    const auto now = std::chrono::steady_clock::now();
    // The first pages are planned as they come, so that the first side is
    // soon on show; after that the plan waits for the count to double or
    // for a moment to pass.
    if (growing && options == options_ && pageCount > pageCount_ && pageCount < 2 * pageCount_ &&
        now - planned_ < kGrowingReplan)
        return;
    planned_ = now;
    pageCount_ = pageCount;
    options_ = options;
    ++generation_;
    // pages holds 1 to pageCount. A zero or negative count gives an empty list.
    std::vector<int> pages(static_cast<size_t>(std::max(0, pageCount)));
    std::iota(pages.begin(), pages.end(), 1);
    sides_ = cvp::pageprinter::PlanSheets(pages, options, 1, true);
    // One slot per page plus the unused slot 0. When a page sits on several sides the earliest
    // side wins, and any number outside 1..pageCount is left out.
    sheetOf_.assign(pages.size() + 1, 0);
    for (size_t i = 0; i < sides_.size(); ++i)
        for (int page : sides_[i].pages)
            if (page >= 1 && page <= pageCount && sheetOf_[page] == 0)
                sheetOf_[page] = static_cast<int>(i) + 1;
}

const cvp::pageprinter::TSheetSide* TPreviewSheets::Side(int sheet) const {
    if (sheet < 1 || sheet > Count())
        return nullptr;
    return &sides_[static_cast<size_t>(sheet) - 1];
}

int TPreviewSheets::FirstPageOn(int sheet) const {
    if (const auto* side = Side(sheet))
        for (int page : side->pages)
            if (page > 0)
                return page;
    return 0;
}

int TPreviewSheets::SheetHolding(int page) const {
    if (sides_.empty())
        return 0;
    const int last = static_cast<int>(sheetOf_.size()) - 1;
    // Pulls the page into 1..last; max keeps the range valid when last is 0. Example: sheetOf_
    // {0,1,0,2} (page 2 left out) and page 2 scans forward, finds page 3 and gives side 2.
    page = std::clamp(page, 1, std::max(1, last));
    for (int p = page; p <= last; ++p)
        if (sheetOf_[p] != 0)
            return sheetOf_[p];
    for (int p = page - 1; p >= 1; --p)
        if (sheetOf_[p] != 0)
            return sheetOf_[p];
    // Reached only when no page in the plan is on any side; side 1 stands in.
    return 1;
}

int TPreviewSheets::CellOf(int sheet, int page) const {
    // The cell is the page's index in the side's page list; the first match counts.
    if (const auto* side = Side(sheet))
        for (size_t cell = 0; cell < side->pages.size(); ++cell)
            if (side->pages[cell] == page)
                return static_cast<int>(cell);
    return -1;
}

}  // namespace cvp::shell
