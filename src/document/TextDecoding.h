#pragma once
// A report is bytes: valid UTF-8 as a whole is read as UTF-8, anything else
// byte by byte as Windows-1252.

#include <string>
#include <string_view>

#include "document/DocumentLines.h"

namespace cvp::document {

// Checks UTF-8 in pieces; a sequence may be split across pieces.
class Utf8Validator {
public:
    void Feed(std::string_view bytes);
    // True when everything fed so far is valid and no sequence is left open.
    bool Valid() const { return valid_ && pending_ == 0; }

private:
    bool valid_ = true;
    int pending_ = 0;                  // continuation bytes still expected
    unsigned char lowerBound_ = 0x80;  // bounds of the next continuation byte
    unsigned char upperBound_ = 0xBF;
};

char32_t Windows1252ToUnicode(unsigned char byte);
// Decodes one line; malformed UTF-8 (which a validated document never has)
// gives U+FFFD per bad byte.
std::u32string DecodeLine(std::string_view bytes, TextEncoding encoding);
void DecodeLineInto(std::string_view bytes, TextEncoding encoding, std::u32string& out);
// Characters in a line, counted as the layout counts them.
size_t CharacterCount(std::string_view bytes, TextEncoding encoding);
// Encodes text for a file written in the given encoding; characters that
// Windows-1252 cannot hold become "?".
std::string EncodeText(std::u32string_view text, TextEncoding encoding);

}  // namespace cvp::document
