#include "document/TerminalEscapes.h"

namespace cvp::document {

namespace {

constexpr char32_t kEsc = 0x1B;
constexpr char32_t kBel = 0x07;
constexpr char32_t kShiftOut = 0x0E;
constexpr char32_t kShiftIn = 0x0F;

bool In(char32_t c, char32_t low, char32_t high) {
    return c >= low && c <= high;
}

// The VT100 special graphics for 0x5F..0x7E.
constexpr char32_t kDecGraphics[32] = {
    U' ',      U'\u25C6', U'\u2592', U'\u2409', U'\u240C', U'\u240D', U'\u240A', U'\u00B0',
    U'\u00B1', U'\u2424', U'\u240B', U'\u2518', U'\u2510', U'\u250C', U'\u2514', U'\u253C',
    U'\u23BA', U'\u23BB', U'\u2500', U'\u23BC', U'\u23BD', U'\u251C', U'\u2524', U'\u2534',
    U'\u252C', U'\u2502', U'\u2264', U'\u2265', U'\u03C0', U'\u2260', U'\u00A3', U'\u00B7',
};

}  // namespace

void TerminalEscapes::Take(std::u32string_view line, std::u32string& text,
                           std::vector<cvp::pageprinter::TTextStyle>& styles) {
    size_t i = 0;
    while (i < line.size()) {
        const char32_t c = line[i];
        if (c == kEsc) {
            i = Escape(line, i + 1);
            continue;
        }
        ++i;
        if ((c == kShiftOut || c == kShiftIn) && ShiftsMatter()) {
            shifted_ = c == kShiftOut;
            continue;
        }
        text.push_back(Map(c));
        styles.push_back(rendition_.Style());
    }
}

bool TerminalEscapes::AtDefault() const {
    return rendition_.AtDefault() && g0_ == Charset::Ascii && !ShiftsMatter();
}

void TerminalEscapes::Reset() {
    *this = TerminalEscapes();
}

size_t TerminalEscapes::Escape(std::u32string_view line, size_t at) {
    if (at >= line.size())
        return at;
    const char32_t c = line[at];
    if (c == U'[')
        return ControlSequence(line, at + 1);
    if (c == U']')
        return ControlString(line, at + 1, true);
    if (c == U'P' || c == U'X' || c == U'^' || c == U'_')
        return ControlString(line, at + 1, false);
    if (In(c, 0x20, 0x2F))
        return Designation(line, at);
    if (c == U'c') {  // a full reset of the terminal
        Reset();
        return at + 1;
    }
    if (In(c, 0x30, 0x7E))
        return at + 1;
    return at;  // not an escape sequence: only the ESC goes
}

// Parameters 0x30..0x3F, intermediates 0x20..0x2F, a final 0x40..0x7E. A
// sequence broken off by any other character ends there.
size_t TerminalEscapes::ControlSequence(std::u32string_view line, size_t at) {
    size_t i = at;
    while (i < line.size() && In(line[i], 0x30, 0x3F))
        ++i;
    const size_t parametersEnd = i;
    while (i < line.size() && In(line[i], 0x20, 0x2F))
        ++i;
    if (i >= line.size() || !In(line[i], 0x40, 0x7E))
        return i;
    if (line[i] == U'm' && i == parametersEnd)
        rendition_.Apply(line.substr(at, parametersEnd - at));
    return i + 1;
}

// OSC, DCS, SOS, PM and APC run to ST (ESC \); OSC also to BEL, as xterm
// ends it. Another ESC breaks the string off and starts its own sequence.
// A string left open runs to the end of the line.
size_t TerminalEscapes::ControlString(std::u32string_view line, size_t at, bool belEnds) const {
    for (size_t i = at; i < line.size(); ++i) {
        if (belEnds && line[i] == kBel)
            return i + 1;
        if (line[i] == kEsc)
            return i + 1 < line.size() && line[i + 1] == U'\\' ? i + 2 : i;
    }
    return line.size();
}

// ESC, intermediates, a final 0x30..0x7E: ESC ( 0 and ESC ( B choose G0's
// set, ESC ) 0 and ESC ) B G1's; the others are taken out.
size_t TerminalEscapes::Designation(std::u32string_view line, size_t at) {
    size_t i = at;
    while (i < line.size() && In(line[i], 0x20, 0x2F))
        ++i;
    if (i >= line.size() || !In(line[i], 0x30, 0x7E))
        return i;
    if (i == at + 1 && (line[at] == U'(' || line[at] == U')')) {
        Charset& g = line[at] == U'(' ? g0_ : g1_;
        g = line[i] == U'0' ? Charset::DecGraphics : Charset::Ascii;
    }
    return i + 1;
}

char32_t TerminalEscapes::Map(char32_t c) const {
    const Charset set = shifted_ ? g1_ : g0_;
    if (set == Charset::DecGraphics && In(c, 0x5F, 0x7E))
        return kDecGraphics[c - 0x5F];
    return c;
}

}  // namespace cvp::document
