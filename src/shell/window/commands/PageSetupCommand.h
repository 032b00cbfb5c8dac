#pragma once
// What the Page Setup command carries between the page printer and its dialog.

#include "pageprinter/TPagePrinter.h"

namespace cvp::shell {

class TfrmPageSetup;

// Margins, border lines, orientation, page numbers and the paper.
void FillPageSetup(TfrmPageSetup& dialog, const cvp::pageprinter::TPagePrinter& pp);

// Writes the dialog's choices to the page printer and the orientation on to
// its printer; returns whether the orientation changed. A printer without
// device settings keeps the page printer's orientation to itself.
bool ApplyPageSetup(const TfrmPageSetup& dialog, cvp::pageprinter::TPagePrinter& pp);

}  // namespace cvp::shell
