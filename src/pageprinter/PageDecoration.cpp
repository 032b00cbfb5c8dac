#include "pageprinter/PageDecoration.h"

#include <array>

namespace cvp::pageprinter {
namespace {

constexpr TColor Rgb(uint32_t r, uint32_t g, uint32_t b) {
    return r | (g << 8) | (b << 16);
}

// The preset lines. The page number keeps the blank before "Page" that the
// page-number footer has always drawn.
const THeaderLine kPageFooter{U"", U"", U" Page &p"};
const THeaderLine kFullHeader{U"&f", U"&d", U"Page &p of &N"};

constexpr std::array<THeaderMacro, 11> kMacros{{
    {U"&f", "File name"},
    {U"&F", "Full path"},
    {U"&m", "Last modified"},
    {U"&d", "Date"},
    {U"&D", "Long date"},
    {U"&t", "Time"},
    {U"&T", "Long time"},
    {U"&p", "Page number"},
    {U"&N", "Page count"},
    {U"&q", "Printer"},
    {U"&i", "Title"},
}};

}  // namespace

void ApplyPreset(TPageDecoration& decoration, THeaderPreset preset) {
    decoration.header = {};
    decoration.footer = {};
    decoration.boldHeader = false;
    switch (preset) {
        case THeaderPreset::hpNone:
            break;
        case THeaderPreset::hpPage:
            decoration.footer = kPageFooter;
            break;
        case THeaderPreset::hpFull:
            decoration.header = kFullHeader;
            decoration.boldHeader = true;
            break;
    }
}

std::optional<THeaderPreset> PresetOf(const TPageDecoration& decoration) {
    for (THeaderPreset preset :
         {THeaderPreset::hpNone, THeaderPreset::hpPage, THeaderPreset::hpFull}) {
        TPageDecoration made = decoration;
        ApplyPreset(made, preset);
        if (made == decoration)
            return preset;
    }
    return std::nullopt;
}

THeaderLine ParseHeaderLine(std::u32string_view text, char32_t separator) {
    THeaderLine line;
    std::u32string* parts[] = {&line.left, &line.centre, &line.right};
    size_t part = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\\' && i + 1 < text.size() && text[i + 1] == separator)
            parts[part]->push_back(text[++i]);
        else if (c != separator)
            parts[part]->push_back(c);
        else if (part < 2)
            ++part;
        else
            parts[part]->push_back(c);
    }
    return line;
}

std::u32string FriendlyText(const THeaderLine& line) {
    const bool left = !line.left.empty(), centre = !line.centre.empty(),
               right = !line.right.empty();
    if (left + centre + right == 1)
        return (left ? U"&l" + line.left : centre ? U"&c" + line.centre : U"&r" + line.right);
    if (!centre)
        return left ? U"&l" + line.left + U"&r" + line.right : U"";
    // Three columns. A column starts at an alignment macro only once text
    // stands before it, so an empty left part holds a blank.
    return U"&l" + (left ? line.left : U" ") + U"&c" + line.centre + U"&r" + line.right;
}

TColor BarFill(TBarColour colour, bool monochrome) {
    if (colour == TBarColour::bcGreen && !monochrome)
        return Rgb(0xD4, 0xEE, 0xD4);
    return Rgb(0xE2, 0xE2, 0xE2);
}

std::span<const THeaderMacro> HeaderMacros() {
    return kMacros;
}

}  // namespace cvp::pageprinter
