#pragma once
// Small text helpers: blank test, trimming, separated fields, ASCII case folding.

#include <string>
#include <string_view>

namespace cvp::support {

// True when no character has a code above 32 (also for the empty text).
bool IsBlank(std::string_view text);
// Removes characters with codes of 32 or less from both ends.
std::string Trim(std::string_view text);
// The trimmed field at index (from 0), or def when it is missing or blank.
std::string GetField(std::string_view text, char sep, int index, const std::string& def);
// 0 for an empty text, otherwise the number of separators plus 1.
int FieldCount(std::string_view text, char sep);
// Changes a..z to A..Z and nothing else.
std::string AsciiUpperCase(std::string_view text);

}  // namespace cvp::support
