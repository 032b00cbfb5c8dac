#pragma once
// Typed page lists such as "1,3,5,7,50-55,99-": the print dialog and the
// command line read them the same way.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cvp::pageprinter {

// Appends the pages the text names, as decimal texts in the order of the
// text, and returns the list's entry count. Fields are separated by ","
// and trimmed; the first empty field ends the list. "a-b" names a to b
// ("a-" up to pageCount, nothing when b < a); fields that are not numbers
// or ranges are skipped. A range stops after its first page above
// pageCount: that page already makes the list invalid, and a range such
// as "1-999999999" must not grow without need.
int ParsePageRange(std::string_view text, int pageCount, std::vector<std::string>& list);

// A whole decimal number (an optional "+", then digits, within int), or
// nothing.
std::optional<int> ParsePageNumber(std::string_view text);

// True when the list is not empty and every entry is a page from 1 to
// pageCount.
bool PageListInRange(const std::vector<std::string>& list, int pageCount);

}  // namespace cvp::pageprinter
