/*
 * Collects the matches that lie past the kept part of each line the right margin cut, taking the
 * cut lines in their given order.
 */
#include "document/CutLineSearch.h"

namespace cvp::document {

std::vector<cvp::pageprinter::TFindMatch> FindPastTheMargin(
    const cvp::pageprinter::TPageSearch& search, const std::vector<CutLine>& cutLines) {
    std::vector<cvp::pageprinter::TFindMatch> found;
    for (const CutLine& cut : cutLines) {
        auto matches = search.FindPastMargin(cut.page, cut.text, cut.kept);
        found.insert(found.end(), matches.begin(), matches.end());
    }
    return found;
}

}  // namespace cvp::document
