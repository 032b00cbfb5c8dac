#pragma once
// ECMA-48 escape sequences in a terminal log: SGR sets the look of the
// characters after it, the VT100 line-drawing set can stand in for ASCII,
// and every other control sequence, control string or escape is taken out.
// The look and the character sets carry over from line to line.

#include <string>
#include <string_view>
#include <vector>

#include "document/GraphicRendition.h"
#include "pageprinter/StyledText.h"

namespace cvp::document {

class TerminalEscapes {
public:
    // Appends the line's characters that show to text, and the style of each
    // to styles.
    void Take(std::u32string_view line, std::u32string& text,
              std::vector<cvp::pageprinter::TTextStyle>& styles);
    // True when a line without escapes would come out as it is.
    bool AtDefault() const;
    void Reset();

private:
    enum class Charset { Ascii, DecGraphics };

    // Each returns the position after what it took; at is just after the ESC.
    size_t Escape(std::u32string_view line, size_t at);
    size_t ControlSequence(std::u32string_view line, size_t at);
    size_t ControlString(std::u32string_view line, size_t at, bool belEnds) const;
    size_t Designation(std::u32string_view line, size_t at);
    // SO and SI shift between G0 and G1 once G1 holds another set than
    // ASCII; until then they stay as they are.
    bool ShiftsMatter() const { return g1_ != Charset::Ascii || shifted_; }
    char32_t Map(char32_t c) const;

    GraphicRendition rendition_;
    Charset g0_ = Charset::Ascii;
    Charset g1_ = Charset::Ascii;
    bool shifted_ = false;  // SO given: G1 is in use
};

}  // namespace cvp::document
