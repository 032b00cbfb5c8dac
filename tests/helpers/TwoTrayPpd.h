#pragma once
// A driver for a queue unlike the generic PDF printer: the same PPD without
// two-sided printing, with two trays (InputSlot Upper, Lower), two paper
// types and three print qualities. The server names them top/bottom,
// stationery/photographic-glossy and draft/normal/high.

#include <string>

namespace cvp::test {

// Writes the PPD into the folder and returns its path; empty on failure.
std::string WriteTwoTrayPpd(const std::string& folder);

}  // namespace cvp::test
