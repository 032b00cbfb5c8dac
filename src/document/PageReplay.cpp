/*
 * Lays out again from a recorded page start instead of keeping every page. The layout calls
 * PageBegan for each new page from 2 on, then LayoutEnded. Record picks the start of the page
 * asked for, moves a fresh reader and this object's own printer there, and writes lines until a
 * few pages past it are done. Only the recorded pages in that range go to the sink. Page 1 begins
 * at the start of the document, so it needs no entry.
 */
#include "document/PageReplay.h"

#include <algorithm>

#include "document/LineWriter.h"

namespace cvp::document {
namespace {

// Pages recorded together: those after the one asked for are likely next
// (paging on, a job or a search going through), and cost little more.
constexpr int kPagesAhead = 8;

}  // namespace

PageReplay::PageReplay(std::shared_ptr<const DocumentLines> lines, const ReadingSettings& reading,
                       const cvp::pageprinter::TPagePrinter& layout)
    : lines_(std::move(lines)), reading_(reading), printer_(nullptr) {
    printer_.TakeSetupFrom(layout);
}

void PageReplay::PageBegan(int page, const ReportLineReader::Mark& mark,
                           const cvp::pageprinter::TPagePrinter::TLayoutPoint& point) {
    // Only the next expected page is appended, which keeps starts_[i] as page i + 2. With two
    // entries, only page 4 is taken, and a repeated or skipped number is ignored.
    if (page == static_cast<int>(starts_.size()) + 2)
        starts_.push_back({mark, point});
}

void PageReplay::Record(int pageNumber, const TPageSink& sink) {
    const int begun = static_cast<int>(starts_.size()) + 1;
    // Until LayoutEnded is called, the last begun page may still be growing, so it does not count
    // as whole.
    const int whole = ended_ ? begun : begun - 1;
    if (pageNumber < 1 || pageNumber > whole)
        return;
    // For example, asking for page 3 with 20 whole pages records pages 3 to 10.
    const int last = std::min(pageNumber + kPagesAhead - 1, whole);
    ReportLineReader reader(*lines_, reading_);
    int base = 0;
    if (pageNumber == 1) {
        printer_.ResumeDoc(std::nullopt);
    } else {
        const PageStart& start = starts_[static_cast<size_t>(pageNumber - 2)];
        printer_.ResumeDoc(start.point);
        reader.MoveTo(start.mark);
        base = start.point.page;
    }
    // Its own pages go to the sink only.
    printer_.KeepFewPages(nullptr, 0);
    printer_.OnPageRecorded = [&](int index, const std::vector<uint8_t>& emf) {
        const int page = base + index;
        // Pages outside pageNumber..last, such as the one the loop may begin after last, are not
        // passed on.
        if (page >= pageNumber && page <= last)
            sink(page, emf);
    };
    try {
        LayoutReport report;
        const LayoutCallbacks none;
        LineWriter writer(printer_, none, report);
        ReportLine line;
        // Writing stops once a line has moved the printer past last.
        while (printer_.PageNumber() <= last && reader.Next(line))
            writer.Write(line);
        printer_.EndDoc();
    } catch (...) {
        // The callback captures locals by reference, so it is cleared before they go out of scope,
        // here and after a normal end.
        printer_.OnPageRecorded = nullptr;
        try {
            // An error while abandoning is swallowed so that the original exception is the one
            // rethrown.
            printer_.AbandonDoc();
        } catch (...) {
        }
        throw;
    }
    printer_.OnPageRecorded = nullptr;
}

}  // namespace cvp::document
