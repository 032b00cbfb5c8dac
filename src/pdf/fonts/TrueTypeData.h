#pragma once
// Reading and writing TrueType (sfnt) data: big-endian fields, the table
// directory, checksums, glyph locations and composite glyph components.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fonts/FontService.h"

namespace cvp::pdf::ttf {

using Bytes = std::vector<uint8_t>;

// Bounds-checked big-endian reads; data too short for the field raises
// "Incorrect or unknown font format".
uint16_t U16(const Bytes& data, size_t offset);
int16_t S16(const Bytes& data, size_t offset);
uint32_t U32(const Bytes& data, size_t offset);

void PutU16(Bytes& out, uint16_t value);
void PutU32(Bytes& out, uint32_t value);
void SetU16(Bytes& data, size_t offset, uint16_t value);
void SetU32(Bytes& data, size_t offset, uint32_t value);

// Sum of the data as big-endian 32-bit words, the last one padded with zeros.
uint32_t CheckSum(const uint8_t* data, size_t size);

struct Table {
    uint32_t tag = 0;
    Bytes data;
};

// A complete sfnt file: offset table, directory in the given order and the
// tables, each starting on a four-byte boundary. A 'head' table gets its
// checkSumAdjustment set so that the whole file sums to 0xB1B0AFBA.
Bytes WriteFontFile(const std::vector<Table>& tables);

// The tables of a subset program; empty optional ones (OS/2, cvt, fpgm,
// prep) are left out.
struct SubsetTables {
    Bytes os2, cmap, cvt, fpgm, glyf, head, hhea, hmtx, loca, maxp, name, post, prep;
};

// The subset program with its tables in the order both subsetters write.
Bytes WriteSubsetFile(const SubsetTables& t);

// The face's table; a missing one raises "Cannot recieve data from font"
// unless it is optional (then empty).
Bytes ReadTable(const fonts::FontFace& face, uint32_t tag, bool optional = false);

// Glyph start offsets from 'loca' (numGlyphs + 1 entries) in either format,
// checked against the size of 'glyf'.
std::vector<uint32_t> ReadLocations(const Bytes& loca, const Bytes& head, const Bytes& glyf,
                                    int numGlyphs);

// Calls visit(offset of the component's glyph index within glyph, glyph index)
// for every component of a composite glyph; does nothing for a simple glyph.
void ForEachComponent(const Bytes& glyph, const std::function<void(size_t, uint16_t)>& visit);

// Adds to marked (one flag per glyph) every glyph that marked composites
// refer to, recursively.
void MarkComponents(const Bytes& glyf, const std::vector<uint32_t>& locations,
                    std::vector<bool>& marked);

// The Windows Unicode character map (platform 3, encoding 1, else encoding 0)
// as (code point, glyph) pairs of every code of every format 4 segment, in
// segment order. "Offset Error" when the subtable cannot be reached.
struct CharGlyph {
    uint16_t code = 0;
    uint16_t glyph = 0;
};
std::vector<CharGlyph> ReadUnicodeMap(const Bytes& cmap);

}  // namespace cvp::pdf::ttf
