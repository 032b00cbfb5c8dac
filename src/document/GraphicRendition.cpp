/*
 * Turns the parameter text of an SGR escape sequence into a text style. Apply has Parse split the
 * characters into at most 32 numbers, each marked if it followed a colon. It then walks them with
 * ApplyOne, which takes one code with its colon details, or passes 38 and 48 to ApplyColour, and
 * returns where the next code starts. The flags and colours last across calls until code 0 or
 * Reset, and Restyle rebuilds the style from them after each sequence.
 */
#include "document/GraphicRendition.h"

#include <algorithm>

#include "document/TerminalPalette.h"

namespace cvp::document {

using cvp::pageprinter::TColor;

void GraphicRendition::Apply(std::u32string_view parameters) {
    // Parse drops any parameter past the 32nd, so this array is never overrun.
    Parameter p[kMaxParameters];
    const size_t count = Parse(parameters, p);
    // Every return is past i, so the loop always ends.
    for (size_t i = 0; i < count;)
        i = ApplyOne(p, i, count);
    Restyle();
}

void GraphicRendition::Reset() {
    *this = GraphicRendition();
}

// Empty parameters are 0; anything but digits and separators (a private
// marker such as "?" or ">") makes the sequence no SGR at all.
size_t GraphicRendition::Parse(std::u32string_view parameters, Parameter* out) const {
    size_t count = 0;
    Parameter current;
    for (char32_t c : parameters) {
        if (c >= U'0' && c <= U'9') {
            // The clamp keeps a long digit run from overflowing: "123456" reaches 12345, then
            // 123456, which is cut to 99999.
            current.value = std::min(current.value * 10 + (c - U'0'), 99999u);
        } else if (c == U';' || c == U':') {
            if (count < kMaxParameters)
                out[count++] = current;
            current = Parameter{0, c == U':'};
        } else {
            return 0;
        }
    }
    // The last parameter is stored even when empty, so an empty sequence gives one 0, a full
    // reset.
    if (count < kMaxParameters)
        out[count++] = current;
    return count;
}

size_t GraphicRendition::ApplyOne(const Parameter* p, size_t at, size_t count) {
    const unsigned code = p[at].value;
    size_t end = at + 1;
    // Colon details belong to this code and are skipped with it: 4:3 takes two parameters.
    while (end < count && p[end].sub)
        ++end;
    const bool hasSub = end > at + 1;
    switch (code) {
        case 0:
            Reset();
            break;
        case 1:
            bold_ = true;
            break;
        case 2:
            faint_ = true;
            break;
        case 3:
            italic_ = true;
            break;
        case 4:  // 4:0 is "no underline"; 4:1 to 4:5 are kinds of underline
            underline_ = !(hasSub && p[at + 1].value == 0);
            break;
        case 7:
            reverse_ = true;
            break;
        case 9:
            strike_ = true;
            break;
        case 21:  // doubly underlined
            underline_ = true;
            break;
        case 22:
            bold_ = faint_ = false;
            break;
        case 23:
            italic_ = false;
            break;
        case 24:
            underline_ = false;
            break;
        case 27:
            reverse_ = false;
            break;
        case 29:
            strike_ = false;
            break;
        case 38:
            return ApplyColour(p, at, count, foreground_);
        case 39:
            foreground_.reset();
            break;
        case 48:
            return ApplyColour(p, at, count, background_);
        case 49:
            background_.reset();
            break;
        default:
            // The 90s and 100s are the bright colours, indexes 8 to 15.
            if (code >= 30 && code <= 37)
                foreground_ = TerminalColour(code - 30);
            else if (code >= 40 && code <= 47)
                background_ = TerminalColour(code - 40);
            else if (code >= 90 && code <= 97)
                foreground_ = TerminalColour(code - 90 + 8);
            else if (code >= 100 && code <= 107)
                background_ = TerminalColour(code - 100 + 8);
            break;
    }
    return end;
}

// 38;5;n and 38;2;r;g;b take the parameters after them; the colon forms
// 38:5:n, 38:2::r:g:b (the empty one names a colour space) and 38:2:r:g:b
// keep theirs as details.
size_t GraphicRendition::ApplyColour(const Parameter* p, size_t at, size_t count,
                                     std::optional<TColor>& colour) {
    const size_t kind = at + 1;
    auto set256 = [&](size_t i) {
        if (p[i].value < 256)
            colour = TerminalColour(p[i].value);
    };
    auto setRgb = [&](size_t i) {
        if (p[i].value < 256 && p[i + 1].value < 256 && p[i + 2].value < 256)
            colour = Rgb(p[i].value, p[i + 1].value, p[i + 2].value);
    };
    // "38:2::1:2:3" parses as 38 followed by the details 2, 0, 1, 2 and 3. That is five details,
    // so the RGB values start at kind + 2, past the empty colour-space slot.
    if (kind < count && p[kind].sub) {
        size_t end = kind;
        while (end < count && p[end].sub)
            ++end;
        const size_t details = end - kind;
        if (p[kind].value == 5 && details >= 2)
            set256(kind + 1);
        else if (p[kind].value == 2 && details >= 5)
            setRgb(kind + 2);
        else if (p[kind].value == 2 && details == 4)
            setRgb(kind + 1);
        return end;
    }
    // A lone 38 or 48 has no kind and ends the sequence.
    if (kind >= count)
        return count;
    // "38;5;208" takes three parameters. When the index is missing, the colour stays unchanged but
    // what is there is still taken.
    if (p[kind].value == 5) {
        if (kind + 1 < count)
            set256(kind + 1);
        return std::min(kind + 2, count);
    }
    if (p[kind].value == 2) {
        // setRgb reads kind + 1 to kind + 3, so all three must exist.
        if (kind + 3 < count)
            setRgb(kind + 1);
        return std::min(kind + 4, count);
    }
    // An unknown kind takes only itself, and the next parameter is read as a code again.
    return kind + 1;
}

// Reverse draws the text in the paper's colour on the text's; faint text is
// drawn halfway to white, the default black becoming grey.
void GraphicRendition::Restyle() {
    style_.bold = bold_;
    style_.italic = italic_;
    style_.underline = underline_;
    style_.strikeOut = strike_;
    style_.foreground = foreground_;
    style_.background = background_;
    if (reverse_) {
        // The swap uses the selected colours, with white paper and black text filling in for any
        // left unset.
        style_.foreground = background_.value_or(kTerminalWhite);
        style_.background = foreground_.value_or(kTerminalBlack);
    }
    // Faint applies after the swap, so faint reversed text fades what was the paper colour.
    if (faint_)
        style_.foreground = Fainter(style_.foreground.value_or(kTerminalBlack));
}

}  // namespace cvp::document
