#pragma once
// Finding a text in what the right margin cut off: the window's Find and
// --find both say where such a text is, though no page shows it.

#include <vector>

#include "document/DocumentLayout.h"
#include "pageprinter/PageSearch.h"

namespace cvp::document {

// The matches past the margin in every cut line, in page order.
std::vector<cvp::pageprinter::TFindMatch> FindPastTheMargin(
    const cvp::pageprinter::TPageSearch& search, const std::vector<CutLine>& cutLines);

}  // namespace cvp::document
