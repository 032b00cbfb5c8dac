// A second page printer that records pages of a layout again, from a point
// the layout passed, exactly as the layout recorded them.

#include "pageprinter/TPagePrinter.h"

namespace cvp::pageprinter {

void TPagePrinter::TakeSetupFrom(const TPagePrinter& layout) {
    RequireIdle("Can't change the setup while printing");
    static_cast<TPageSetupFields&>(*this) = static_cast<const TPageSetupFields&>(layout);
    printer_ = layout.printer_;
    // The paper of the layout, whatever the printer says by the time a
    // page is recorded again.
    layoutCaps_ = layout.layoutCaps_;
}

void TPagePrinter::ResumeDoc(const std::optional<TLayoutPoint>& point) {
    printing_ = true;
    layoutCapsValid_ = true;
    inHeaderFooter_ = false;
    cutLines_ = 0;
    lastLineCut_ = false;
    // The header and footer texts came over with the setup; they are not
    // worked out again, or a date in them could move.
    RefreshFontResolution();
    RecomputeLineHeight();
    if (!point) {
        ClearPages(true);
        RefreshFontResolution();
        pageNumber_ = 1;
        StartPage();
        return;
    }
    ClearPages(false);
    pageNumber_ = point->page;
    x_ = point->x;
    y_ = point->y;
    lineNumber_ = point->line;
    pendingLabel_ = point->pendingLabel;
}

}  // namespace cvp::pageprinter
