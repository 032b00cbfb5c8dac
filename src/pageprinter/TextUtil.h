#pragma once
// Text helpers of the layout: tab expansion, blanks, breaking at blanks, and
// the conversions between the layout's UTF-32 text and its outputs.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cvp::pageprinter {

// Tabs become blanks up to the next multiple of tabSize (at least one blank).
std::u32string ExpandTabs(std::u32string_view text, int tabSize);
std::u32string Spaces(int count);
// The prefix up to and including the last blank or control character; the
// text itself when it has none.
std::u32string_view CutAtLastBlank(std::u32string_view text);
void ReplaceAll(std::u32string& text, std::u32string_view from, std::u32string_view to);

std::u32string Utf8ToU32(std::string_view text);
std::string U32ToUtf8(std::u32string_view text);
// Windows-1252 bytes; characters it lacks become "?".
std::string U32ToWindows1252(std::u32string_view text);
// UTF-16 units with one advance each: a surrogate pair carries the
// character's advance on its first unit and 0 on the second.
void U32ToUtf16(std::u32string_view text, const std::vector<int32_t>& advances,
                std::u16string& units, std::vector<int32_t>& unitAdvances);

}  // namespace cvp::pageprinter
