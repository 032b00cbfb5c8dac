#pragma once
// The colours terminal programs name by number: xterm's 16 system colours,
// its 6x6x6 cube and its 24 greys.

#include <cstdint>

#include "pageprinter/PagePrinterTypes.h"

namespace cvp::document {

constexpr cvp::pageprinter::TColor Rgb(uint32_t r, uint32_t g, uint32_t b) {
    return r | (g << 8) | (b << 16);
}

inline constexpr cvp::pageprinter::TColor kTerminalBlack = Rgb(0, 0, 0);
inline constexpr cvp::pageprinter::TColor kTerminalWhite = Rgb(255, 255, 255);

// Colour n (0..255) of the 256-colour table.
cvp::pageprinter::TColor TerminalColour(unsigned n);

// Halfway from colour to white: how faint text is drawn.
cvp::pageprinter::TColor Fainter(cvp::pageprinter::TColor colour);

}  // namespace cvp::document
