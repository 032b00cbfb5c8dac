#include "document/DocumentPageCount.h"

#include <algorithm>
#include <limits>

namespace cvp::document {

int CountPages(const cvp::pageprinter::TPagePrinter& pp, const DocumentLines& lines,
               const DocumentMeasure& measure, const ReadingSettings& reading) {
    const long long perPage = pp.LinesPerPage();
    // The pages a run of lines adds after the one it starts on: a page is
    // begun as soon as the last line that fits is written. A line taller
    // than the text area goes on a page of its own, begun before it and
    // left after it.
    auto breaksIn = [perPage](long long written) {
        return perPage > 0 ? written / perPage : 2 * written;
    };
    long long pages = 0;
    if (!pp.WordWrap() && !measure.linesBetweenBreaks.empty()) {
        for (size_t written : measure.linesBetweenBreaks)
            pages += 1 + breaksIn(static_cast<long long>(written));
    } else {
        ReportLineReader reader(lines, reading);
        ReportLine line;
        long long written = 0;
        while (reader.Next(line)) {
            if (line.newPage) {
                pages += 1 + breaksIn(written);
                written = 0;
            }
            written += line.blankLinesBefore + pp.LinesFor(line.line.text);
        }
        pages += 1 + breaksIn(written);
    }
    return static_cast<int>(std::min<long long>(pages, std::numeric_limits<int>::max()));
}

}  // namespace cvp::document
