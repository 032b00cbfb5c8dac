#pragma once
// The widest line and the longest form-feed page of a report, which decide
// the orientation and the font size of the automatic fit.

#include <cstddef>

#include "document/DocumentLines.h"

namespace cvp::document {

struct DocumentMeasure {
    size_t widestIndex = 0;   // the first of the longest lines
    size_t widestLength = 0;  // in characters; tabs and form feeds count one each
    int linesPerPage = 0;     // longest run between two form-feed lines, capped
};

DocumentMeasure MeasureDocument(const DocumentLines& lines, int maxLines);

}  // namespace cvp::document
