#pragma once
// Splitting a line of positioned characters into strings: characters whose
// recorded advance matches the font's own advance within a tolerance share
// one string, with the character spacing taking up the average difference;
// a character that does not match ends its string, and the next string is
// moved to where the recording puts it.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace cvp::pdf {

struct TTextChar {
    bool TwoByte = false;
    // The Windows-1252 byte of a single-byte character, the code point (or
    // glyph index) of a two-byte one.
    uint32_t Code = 0;
    // The recorded advance in text space (ems of the font size).
    double Advance = 0;
};

struct TTextRun {
    bool TwoByte = false;
    std::vector<uint32_t> Codes;
    // The character spacing the string needs (text space, before horizontal
    // scaling); none when the string keeps the spacing set before it.
    std::optional<double> CharSpacing;
    // The sum of the recorded advances of the string's characters.
    double Advance = 0;
};

// The font's advance of a character in text space, horizontal scaling included.
using TTextFontAdvance = std::function<double(bool twoByte, uint32_t code)>;

std::vector<TTextRun> BuildTextRuns(std::span<const TTextChar> chars,
                                    const TTextFontAdvance& fontAdvance, double tolerance);

// Text-space moves are written with two decimals; over a long line each
// rounding would add up. Rounds every move as it is written and carries what
// was lost into the next one.
class TTextMoveRounding {
public:
    // The value to write for a move of `advance`.
    double Next(double advance);

private:
    double carry_ = 0;
};

}  // namespace cvp::pdf
