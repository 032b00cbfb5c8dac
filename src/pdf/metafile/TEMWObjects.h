#pragma once
// The graphic objects a metafile creates and selects: pens, brushes, fonts
// and palettes, the stock objects, and palette-index colours.

#include <cstdint>
#include <vector>

#include "emf/EmfRecords.h"

namespace cvp::pdf {

// Colours are COLORREF values, 0x00BBGGRR.
struct TEMWPen {
    uint32_t Color = 0;
    uint32_t Style = 0;  // low four bits: solid, dash, dot, ... null
    double Width = 0;    // logical units; 0 is one device pixel
    bool Null() const { return (Style & 0x0F) == 5; }
    bool operator==(const TEMWPen&) const = default;
};

struct TEMWBrush {
    uint32_t Color = 0;
    uint32_t Style = 0;  // solid, null, hatched, pattern
    bool Null() const { return Style == 1; }
    bool operator==(const TEMWBrush&) const = default;
};

struct TEMWObject {
    enum TKind { okNone, okPen, okBrush, okFont, okPalette };
    TKind Kind = okNone;
    TEMWPen Pen;
    TEMWBrush Brush;
    emf::LogFontW Font;
};

// The font a fresh drawing context holds.
emf::LogFontW DefaultLogFont();
bool SameFont(const emf::LogFontW& a, const emf::LogFontW& b);

// Applies a stock object (index with the top bit set) to the selection.
// Returns false for stock objects that select nothing drawn (palettes and
// unknown indexes).
bool SelectStockObject(uint32_t index, TEMWPen& pen, TEMWBrush& brush, emf::LogFontW& font,
                       bool& fontSelected);

// A colour as drawn: palette indexes (0x01000000 | index) take the entry of
// the default 20-colour palette; the flag byte of other values is dropped.
uint32_t ResolveColor(uint32_t colorref);

inline uint8_t RedOf(uint32_t c) {
    return uint8_t(c & 0xFF);
}
inline uint8_t GreenOf(uint32_t c) {
    return uint8_t((c >> 8) & 0xFF);
}
inline uint8_t BlueOf(uint32_t c) {
    return uint8_t((c >> 16) & 0xFF);
}

}  // namespace cvp::pdf
