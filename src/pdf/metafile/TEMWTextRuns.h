#pragma once
// Splitting a line of positioned characters into strings: characters whose
// recorded advance matches the font's own advance within a tolerance share
// one string, with the character spacing taking up the average difference;
// a character that does not match ends its string, and the next string is
// moved to where the recording puts it.

#include <cmath>
#include <cstdint>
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

// fontAdvance(twoByte, code): the font's advance of a character in text
// space, horizontal scaling included. Called for every character of every
// line, so it is taken as it is rather than through a std::function.
template <class FontAdvance>
std::vector<TTextRun> BuildTextRuns(std::span<const TTextChar> chars,
                                    const FontAdvance& fontAdvance, double tolerance) {
    std::vector<TTextRun> runs;
    size_t i = 0;
    while (i < chars.size()) {
        TTextRun run;
        run.TwoByte = chars[i].TwoByte;
        run.Codes.reserve(chars.size() - i);
        double f = 0, g = 0;
        bool broken = false;
        while (i < chars.size() && chars[i].TwoByte == run.TwoByte) {
            const TTextChar& ch = chars[i++];
            double d = fontAdvance(ch.TwoByte, ch.Code);
            size_t before = run.Codes.size();
            run.Codes.push_back(ch.Code);
            // A hair of slack so that a difference of exactly the tolerance matches.
            if (std::fabs(d - ch.Advance) <= tolerance + 1e-9) {
                f += d;
                g += ch.Advance;
                continue;
            }
            // The mismatching character closes the string; the next one
            // starts where the recording puts it.
            if (before > 0)
                run.CharSpacing = (g - f) / double(before);
            g += ch.Advance;
            broken = true;
            break;
        }
        if (!broken)
            run.CharSpacing = (g - f) / double(run.Codes.size());
        run.Advance = g;
        runs.push_back(std::move(run));
    }
    return runs;
}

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
