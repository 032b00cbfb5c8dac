#pragma once
// The Windows-1252 code page: bytes to code points and back, and which code
// points the single-byte PDF fonts carry.

#include <cstdint>

namespace cvp::support {

// 0x80..0x9F map to their typographic characters; the five unassigned bytes
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep their C1 code points, as the system's
// conversion does.
char32_t Windows1252ToUnicode(uint8_t byte);

// The byte for a code point, or -1 when the code page has none.
int UnicodeToWindows1252(char32_t cp);

// Characters drawn with a single-byte font: 0..127, 160..254, the five C1
// holes and the 27 characters at 128..159. U+00FF goes to the two-byte font.
bool IsSingleByteChar(char32_t cp);

}  // namespace cvp::support
