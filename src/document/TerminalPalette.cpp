#include "document/TerminalPalette.h"

namespace cvp::document {

using cvp::pageprinter::TColor;

TColor TerminalColour(unsigned n) {
    static constexpr TColor kSystem[16] = {
        Rgb(0x00, 0x00, 0x00), Rgb(0xCD, 0x00, 0x00), Rgb(0x00, 0xCD, 0x00), Rgb(0xCD, 0xCD, 0x00),
        Rgb(0x00, 0x00, 0xEE), Rgb(0xCD, 0x00, 0xCD), Rgb(0x00, 0xCD, 0xCD), Rgb(0xE5, 0xE5, 0xE5),
        Rgb(0x7F, 0x7F, 0x7F), Rgb(0xFF, 0x00, 0x00), Rgb(0x00, 0xFF, 0x00), Rgb(0xFF, 0xFF, 0x00),
        Rgb(0x5C, 0x5C, 0xFF), Rgb(0xFF, 0x00, 0xFF), Rgb(0x00, 0xFF, 0xFF), Rgb(0xFF, 0xFF, 0xFF),
    };
    if (n < 16)
        return kSystem[n];
    if (n < 232) {
        static constexpr uint32_t kLevel[6] = {0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};
        const unsigned i = n - 16;
        return Rgb(kLevel[i / 36], kLevel[i / 6 % 6], kLevel[i % 6]);
    }
    if (n < 256) {
        const uint32_t grey = 8 + 10 * (n - 232);
        return Rgb(grey, grey, grey);
    }
    return kTerminalBlack;
}

TColor Fainter(TColor colour) {
    auto half = [](uint32_t c) { return (c + 256) / 2; };
    return Rgb(half(colour & 0xFF), half(colour >> 8 & 0xFF), half(colour >> 16 & 0xFF));
}

}  // namespace cvp::document
