#pragma once
// Base64 for enciphered history lines: the standard alphabet with "="
// padding on the way out, and a lenient decoder on the way in that reads
// history texts written by any earlier version.

#include <string>
#include <string_view>

namespace cvp::history {

// Standard alphabet, "=" padding, no line breaks.
std::string EncodeBase64(std::string_view bytes);

// Rejects only a length that is not a multiple of 4 (EBase64Error). Any
// character outside A-Z, a-z, 0-9 and "+" counts as 63; "=" matters only in
// the last group of four, where it tells how many bytes that group gives.
std::string DecodeBase64Lenient(std::string_view text);

}  // namespace cvp::history
