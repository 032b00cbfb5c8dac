#pragma once
// The sides of paper the preview shows in place of pages: every page of the
// report planned onto sheets as one collated copy would print, and which
// side holds which page.

#include <chrono>
#include <cstdint>
#include <vector>

#include "pageprinter/SheetPlan.h"
#include "printing/JobChoices.h"

namespace cvp::shell {

class TPreviewSheets {
public:
    // Plans again only when the page count or the options have changed.
    // While a layout pass adds pages (growing), a larger count is planned
    // when it has doubled, else at most a few times a second: planning every
    // page anew for each page added would cost the square of the pages.
    void Update(int pageCount, const cvp::printing::TSheetOptions& options, bool growing = false);
    // Raised by each new plan: a side remembered by number is only good for
    // the plan it was taken from.
    uint64_t Generation() const { return generation_; }

    int Count() const { return static_cast<int>(sides_.size()); }
    // Sheets count from 1; nothing for a number outside them.
    const cvp::pageprinter::TSheetSide* Side(int sheet) const;
    // The first report page on the side; 0 for a blank side.
    int FirstPageOn(int sheet) const;
    // The side holding the page. A page the page set leaves out goes with
    // the side of the nearest later page that prints (else the nearest
    // earlier one); 0 when there are no sides.
    int SheetHolding(int page) const;
    // The cell the page sits in on the side, -1 when it is not there.
    int CellOf(int sheet, int page) const;

private:
    int pageCount_ = -1;
    cvp::printing::TSheetOptions options_;
    std::vector<cvp::pageprinter::TSheetSide> sides_;
    // sheetOf_[page]: the side holding the page, 0 for none.
    std::vector<int> sheetOf_;
    uint64_t generation_ = 0;
    std::chrono::steady_clock::time_point planned_;
};

}  // namespace cvp::shell
