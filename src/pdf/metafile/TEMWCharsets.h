#pragma once
// The character sets a metafile font can name: their code pages, for 8-bit
// text, and a character that tells whether a face covers the set.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cvp::pdf {

// ANSI, DEFAULT and SYMBOL text is drawn as it is (Windows-1252 codes, or
// symbol codes in the font's own encoding).
bool CharsetIsAnsi(int charset);

// The iconv name of the set's code page; null for the 8-bit sets drawn as
// they are and for unknown sets.
const char* CharsetCodePage(int charset);

// A letter of the set's script; 0 for the sets any face serves.
char32_t CharsetSample(int charset);

// 8-bit text of a non-ANSI set as UTF-16; raises EPDFError "Cannot convert
// text to unicode" when the set is unknown or the bytes are not valid in it.
// unitBytes, when given, receives for each UTF-16 unit the number of bytes
// it came from (0 for the second unit of a surrogate pair).
std::u16string CharsetToUtf16(std::string_view bytes, int charset,
                              std::vector<uint32_t>* unitBytes = nullptr);

}  // namespace cvp::pdf
