#pragma once
// The TrueType data behind a two-byte font: its glyph table (every code point
// of the Windows Unicode map with its glyph and width) and the embedded
// program, in which only the glyphs used keep their outlines.

#include <cstdint>
#include <vector>

#include "fonts/FontService.h"

namespace cvp::pdf {

struct TGlyphEntry {
    uint16_t code = 0;
    uint16_t glyph = 0;
    int width = 0;  // thousandths of the em
    bool used = false;
};

class TTTFData {
public:
    // Reads the glyph table; raises the font errors when the data cannot be read.
    explicit TTTFData(const fonts::FontFace& face);

    // Entries in code point order.
    std::vector<TGlyphEntry>& Entries() { return entries_; }
    const std::vector<TGlyphEntry>& Entries() const { return entries_; }
    // The entry of a code point; the first entry for one the face does not map.
    TGlyphEntry& Find(uint32_t codePoint);

    // A TrueType file with the face's glyph numbering in which only the given
    // glyphs and the glyphs their composites use keep outlines.
    std::vector<uint8_t> BuildSubset(const std::vector<uint16_t>& glyphs) const;

private:
    const fonts::FontFace& face_;
    std::vector<TGlyphEntry> entries_;
};

}  // namespace cvp::pdf
