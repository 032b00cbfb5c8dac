#pragma once
// The TrueType data behind a two-byte font: its glyph table (every code point
// of the Windows Unicode map with its glyph and width) and the embedded
// program, in which only the glyphs used keep their outlines.

#include <cstdint>
#include <map>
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
    // The entry of a glyph shown by its index: the lowest code point's that
    // maps to it, else one of its own in Unmapped(). A glyph the face does
    // not have stands for .notdef.
    TGlyphEntry& FindGlyph(uint16_t glyph);
    // Glyphs shown by index that no code point maps to, by glyph; their
    // code is 0xFFFF.
    const std::map<uint16_t, TGlyphEntry>& Unmapped() const { return unmapped_; }

    // A TrueType file with the face's glyph numbering in which only the given
    // glyphs and the glyphs their composites use keep outlines.
    std::vector<uint8_t> BuildSubset(const std::vector<uint16_t>& glyphs) const;

private:
    int Width(uint16_t glyph) const;

    const fonts::FontFace& face_;
    std::vector<TGlyphEntry> entries_;
    std::vector<uint8_t> hmtx_;
    uint16_t longMetrics_ = 0;
    uint16_t numGlyphs_ = 0;
    int upem_ = 0;
    // Entry index per glyph, built on the first FindGlyph; -1 for none.
    std::vector<int32_t> glyphEntry_;
    std::map<uint16_t, TGlyphEntry> unmapped_;
};

}  // namespace cvp::pdf
