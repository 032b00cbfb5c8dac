#pragma once
// The pages a layout pass will make, known before its first page is drawn,
// so that a header can say "Page 1 of 12".

#include "document/DocumentLines.h"
#include "document/DocumentMeasure.h"
#include "document/ReportLines.h"
#include "pageprinter/TPagePrinter.h"

namespace cvp::document {

// With the page printer set up as the pass will use it (font fitted, paper
// turned). Unwrapped, the count follows from the measure's runs between page
// breaks and costs nothing per line; wrapped lines are measured once more,
// without being drawn.
int CountPages(const cvp::pageprinter::TPagePrinter& pagePrinter, const DocumentLines& lines,
               const DocumentMeasure& measure, const ReadingSettings& reading);

}  // namespace cvp::document
