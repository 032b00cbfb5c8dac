#pragma once
// Hands the report's lines to the page printer one by one: the page breaks
// and blank lines before each, its number, and the cut lines it leaves.

#include "document/DocumentLayout.h"
#include "document/ReportLines.h"
#include "pageprinter/TPagePrinter.h"

namespace cvp::document {

class LineWriter {
public:
    LineWriter(cvp::pageprinter::TPagePrinter& pp, const LayoutCallbacks& callbacks,
               LayoutReport& report)
        : pp_(pp), callbacks_(callbacks), report_(report) {}

    void Write(const ReportLine& line);

private:
    cvp::pageprinter::TPagePrinter& pp_;
    const LayoutCallbacks& callbacks_;
    LayoutReport& report_;
    int lastPage_ = 0;
};

}  // namespace cvp::document
