#include "document/LineWriter.h"

#include "pageprinter/TextUtil.h"

namespace cvp::document {

void LineWriter::Write(const ReportLine& line) {
    if (line.newPage)
        pp_.NewPage();
    for (int i = 0; i < line.blankLinesBefore; ++i)
        pp_.WriteLine(U"");
    // A full page is followed by the next one at once, so the page a
    // line lands on is the one begun before it is written.
    if (pp_.PageNumber() != lastPage_) {
        lastPage_ = pp_.PageNumber();
        if (callbacks_.pageStarted)
            callbacks_.pageStarted(lastPage_, line.source);
    }
    const int page = pp_.PageNumber();
    pp_.MarkReportLine(line.source);
    pp_.WriteLine(line.line.text, line.line.runs);
    if (pp_.LastLineCut()) {
        // Kept counts the characters drawn, tabs expanded.
        std::u32string text = line.line.text.find(U'\t') == std::u32string::npos
                                  ? line.line.text
                                  : cvp::pageprinter::ExpandTabs(line.line.text, pp_.TabSize());
        report_.cutLines.push_back({line.source, page, std::move(text), pp_.LastLineKept()});
    }
    if (line.newPage && callbacks_.pageStatus)
        callbacks_.pageStatus(pp_.PageNumber());
}

}  // namespace cvp::document
