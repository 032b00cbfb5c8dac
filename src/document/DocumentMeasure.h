#pragma once
// The widest line and the longest page of a report, which decide the
// orientation and the font size of the automatic fit.

#include <cstddef>
#include <string>
#include <vector>

#include "document/DocumentLines.h"
#include "document/ReportLines.h"

namespace cvp::document {

struct DocumentMeasure {
    size_t widestIndex = 0;     // the first of the longest lines
    size_t widestLength = 0;    // in characters; tabs and form feeds count one each
    std::u32string widestText;  // as the fit measures it: what shows of that line
    int linesPerPage = 0;       // longest run between two page breaks, capped
    int longestPage = 0;        // the page (from 1) that run fills
    int longestPageLines = 0;   // its lines, before the cap
    // Read without carriage control, the report looks like it has some.
    bool looksLikeAsa = false;
    // The lines the layout writes from each page break to the next (blank
    // lines of carriage control included, before any wrapping): where pages
    // break on their own follows from these and the page's height.
    std::vector<size_t> linesBetweenBreaks;
};

// A long report is measured a stretch per core; tests set how many
// stretches (0: as its length and the cores allow).
void SetMeasureStretches(size_t stretches);

DocumentMeasure MeasureDocument(const DocumentLines& lines, int maxLines,
                                const ReadingSettings& reading = {});

}  // namespace cvp::document
