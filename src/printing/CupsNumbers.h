#pragma once
// Numbers a print server hands over, taken only when they make sense: a
// queue's option text or a page beyond any real printer must not become a
// wrapped integer or a page of billions of pixels.

#include <optional>
#include <string_view>

namespace cvp::printing {

// A whole decimal integer in int range ("12", "-3"); empty for anything
// else ("12abc", "", "99999999999").
std::optional<int> ParseCupsInteger(std::string_view text);

// Dots per inch from an IPP resolution in dots per inch or per centimetre;
// empty outside 1 to 10,000 dpi.
std::optional<int> SaneResolution(int value, bool perCentimetre);

// A page side in hundredths of a millimetre between 1 and 10,000 mm.
bool SanePageSide(int hundredthsOfMm);

}  // namespace cvp::printing
