#pragma once
// Records any page of a finished layout again, so that a window or a job need
// not keep every page: the layout notes where each page began (the reader's
// place and the page printer's), and a page printer of its own goes on from
// there with the layout's setup.

#include <memory>
#include <vector>

#include "document/DocumentLines.h"
#include "document/ReportLines.h"
#include "pageprinter/TPagePrinter.h"
#include "pageprinter/TPageSource.h"

namespace cvp::document {

class PageReplay : public cvp::pageprinter::TPageSource {
public:
    // Made once the layout has begun, which it takes its setup from.
    PageReplay(std::shared_ptr<const DocumentLines> lines, const ReadingSettings& reading,
               const cvp::pageprinter::TPagePrinter& layout);

    // The layout began `page` while it wrote the line the reader read from
    // `mark`, having stood at `point` before it.
    void PageBegan(int page, const ReportLineReader::Mark& mark,
                   const cvp::pageprinter::TPagePrinter::TLayoutPoint& point);
    // Every page the layout began is whole.
    void LayoutEnded() { ended_ = true; }

    // Only whole pages: a page the layout is still on comes back with none.
    void Record(int pageNumber, const TPageSink& sink) override;

private:
    struct PageStart {
        ReportLineReader::Mark mark;
        cvp::pageprinter::TPagePrinter::TLayoutPoint point;
    };

    std::shared_ptr<const DocumentLines> lines_;
    ReadingSettings reading_;
    cvp::pageprinter::TPagePrinter printer_;
    std::vector<PageStart> starts_;  // starts_[i]: where page i + 2 began
    bool ended_ = false;
};

}  // namespace cvp::document
