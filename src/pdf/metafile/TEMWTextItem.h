#pragma once
// One text of a text record, as the records of every kind carry it, and its
// characters with their recorded advances in text space.

#include <cstdint>
#include <string>
#include <vector>

#include "emf/EmfTypes.h"
#include "pdf/metafile/TEMWTextRuns.h"

namespace cvp::pdf {

// One text of a record, as the records of every kind carry it.
struct TEMWTextItem {
    emf::PointL Reference;
    uint32_t Options = 0;
    bool HasRect = false;
    emf::RectL Rect;
    bool Wide = true;
    std::u16string Text;      // wide text (glyph indexes with ETO_GLYPH_INDEX)
    std::string Bytes;        // 8-bit text
    std::vector<int32_t> Dx;  // x advances, logical units; empty when none
};

// A record's characters with their recorded advances in text space.
struct TEMWTextCharacters {
    bool Ansi = false;          // Windows-1252 bytes, drawn from the record's bytes
    bool Spaced = false;        // the record carries advances
    bool GlyphIndexes = false;  // two-byte codes are the face's glyph indexes
    std::vector<double> AnsiAdvances;
    std::vector<TTextChar> Chars;  // every other kind of text
    double DxSum = 0;              // the recorded advances, logical units
};

// How recorded advances (logical units) become text space (ems of the font
// size): through the drawing units of one logical unit along x.
struct TEMWTextSpace {
    double Horizontal = 0;  // drawing units per logical unit along x
    double D2P = 1;         // points per drawing unit
    double Size = 0;        // the font size, points
    double FromLogical(double dx) const { return dx * Horizontal / D2P / Size; }
};

// A multi-byte character of an 8-bit character set advances by the sum of
// its bytes' advances.
TEMWTextCharacters DecodeTextCharacters(const TEMWTextItem& t, uint8_t charSet,
                                        const TEMWTextSpace& space);

}  // namespace cvp::pdf
