/*
 * Reads TrueType tables with bounds-checked big-endian accessors that raise EPDFError for any
 * field outside the data, and writes new sfnt files from lists of tables. ReadLocations and
 * MarkComponents work together: from a set of kept glyphs they find every glyph that those glyphs'
 * composites pull in, and ForEachComponent walks each composite record. WriteSubsetFile fixes the
 * table order and passes the list to WriteFontFile. WriteFontFile lays out the directory, pads the
 * tables and patches the head checksum adjustment. ReadUnicodeMap flattens a format 4 Windows
 * character map into one (code, glyph) pair per code.
 */
#include "pdf/fonts/TrueTypeData.h"

#include <algorithm>

#include "pdf/document/EPDFError.h"

namespace cvp::pdf::ttf {
namespace {

[[noreturn]] void BadFormat() {
    throw EPDFError("Incorrect or unknown font format");
}

// The test is written as a subtraction so that offset + size cannot wrap around; an offset equal
// to the data size passes only when size is 0.
void Need(const Bytes& data, size_t offset, size_t size) {
    if (offset > data.size() || data.size() - offset < size)
        BadFormat();
}

// These are the composite glyph flag bits as the TrueType glyf table defines them;
// ForEachComponent uses them only to step over each component record.
constexpr uint16_t kArgsAreWords = 0x0001;
constexpr uint16_t kHaveScale = 0x0008;
constexpr uint16_t kMoreComponents = 0x0020;
constexpr uint16_t kHaveXYScale = 0x0040;
constexpr uint16_t kHaveTwoByTwo = 0x0080;

}  // namespace

uint16_t U16(const Bytes& data, size_t offset) {
    Need(data, offset, 2);
    return static_cast<uint16_t>((data[offset] << 8) | data[offset + 1]);
}

int16_t S16(const Bytes& data, size_t offset) {
    return static_cast<int16_t>(U16(data, offset));
}

uint32_t U32(const Bytes& data, size_t offset) {
    Need(data, offset, 4);
    return (uint32_t(data[offset]) << 24) | (uint32_t(data[offset + 1]) << 16) |
           (uint32_t(data[offset + 2]) << 8) | uint32_t(data[offset + 3]);
}

void PutU16(Bytes& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

void PutU32(Bytes& out, uint32_t value) {
    PutU16(out, static_cast<uint16_t>(value >> 16));
    PutU16(out, static_cast<uint16_t>(value));
}

void SetU16(Bytes& data, size_t offset, uint16_t value) {
    Need(data, offset, 2);
    data[offset] = static_cast<uint8_t>(value >> 8);
    data[offset + 1] = static_cast<uint8_t>(value);
}

void SetU32(Bytes& data, size_t offset, uint32_t value) {
    SetU16(data, offset, static_cast<uint16_t>(value >> 16));
    SetU16(data, offset + 2, static_cast<uint16_t>(value));
}

// Words are added with 32-bit wrap-around, and a trailing partial word is padded with zeros. For
// example, the bytes 01 02 03 04 05 sum to 0x01020304 + 0x05000000.
uint32_t CheckSum(const uint8_t* data, size_t size) {
    uint32_t sum = 0;
    for (size_t i = 0; i < size; i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < size ? data[i + k] : 0u);
        sum += word;
    }
    return sum;
}

Bytes WriteSubsetFile(const SubsetTables& t) {
    using fonts::MakeTag;
    std::vector<Table> tables;
    // Optional tables are dropped when empty, but required ones are written even when empty.
    auto add = [&](uint32_t tag, const Bytes& data, bool optional) {
        if (!optional || !data.empty())
            tables.push_back({tag, data});
    };
    // Strict readers (font sanitizers in browsers and viewers) refuse a
    // program without OS/2.
    add(MakeTag('O', 'S', '/', '2'), t.os2, true);
    // The calls run in ascending byte order of tag, and uppercase 'O' sorts before lowercase
    // letters. The directory's binary-search fields assume this order.
    add(MakeTag('c', 'm', 'a', 'p'), t.cmap, false);
    add(MakeTag('c', 'v', 't', ' '), t.cvt, true);
    add(MakeTag('f', 'p', 'g', 'm'), t.fpgm, true);
    add(MakeTag('g', 'l', 'y', 'f'), t.glyf, false);
    add(MakeTag('h', 'e', 'a', 'd'), t.head, false);
    add(MakeTag('h', 'h', 'e', 'a'), t.hhea, false);
    add(MakeTag('h', 'm', 't', 'x'), t.hmtx, false);
    add(MakeTag('l', 'o', 'c', 'a'), t.loca, false);
    add(MakeTag('m', 'a', 'x', 'p'), t.maxp, false);
    add(MakeTag('n', 'a', 'm', 'e'), t.name, false);
    add(MakeTag('p', 'o', 's', 't'), t.post, false);
    add(MakeTag('p', 'r', 'e', 'p'), t.prep, true);
    return WriteFontFile(tables);
}

Bytes WriteFontFile(const std::vector<Table>& tables) {
    const auto count = static_cast<uint16_t>(tables.size());
    // entrySelector becomes floor(log2(count)). For 13 tables the loop stops at 3, which gives
    // searchRange 8 x 16 = 128 and rangeShift 13 x 16 - 128 = 80.
    uint16_t entrySelector = 0;
    while ((2u << entrySelector) <= count)
        ++entrySelector;
    const auto searchRange = static_cast<uint16_t>((1u << entrySelector) * 16);
    Bytes out;
    PutU32(out, 0x00010000);
    PutU16(out, count);
    PutU16(out, searchRange);
    PutU16(out, entrySelector);
    PutU16(out, static_cast<uint16_t>(count * 16 - searchRange));

    // Table data starts after the 12-byte offset table and one 16-byte directory record per table;
    // each later offset is rounded up to four bytes.
    size_t offset = 12 + 16 * size_t{count};
    size_t headOffset = 0;
    for (const Table& table : tables) {
        Bytes data = table.data;
        // The head table's checksum is taken with its checkSumAdjustment field (bytes 8 to 11) set
        // to zero. A head shorter than 12 bytes raises the format error here.
        if (table.tag == fonts::MakeTag('h', 'e', 'a', 'd')) {
            SetU32(data, 8, 0);
            headOffset = offset;
        }
        PutU32(out, table.tag);
        PutU32(out, CheckSum(data.data(), data.size()));
        PutU32(out, static_cast<uint32_t>(offset));
        PutU32(out, static_cast<uint32_t>(data.size()));
        offset += (data.size() + 3) & ~size_t{3};
    }
    for (const Table& table : tables) {
        const size_t start = out.size();
        out.insert(out.end(), table.data.begin(), table.data.end());
        // The copy written out is zeroed again, because the directory pass worked on a separate
        // copy.
        if (table.tag == fonts::MakeTag('h', 'e', 'a', 'd'))
            SetU32(out, start + 8, 0);
        out.resize((out.size() + 3) & ~size_t{3}, 0);
    }
    // Every table is padded and the adjustment is at zero, so storing 0xB1B0AFBA minus the file
    // sum makes the whole file sum to that constant. headOffset is never 0 when head is present,
    // since table data starts at byte 12 or later.
    if (headOffset != 0)
        SetU32(out, headOffset + 8, 0xB1B0AFBAu - CheckSum(out.data(), out.size()));
    return out;
}

Bytes ReadTable(const fonts::FontFace& face, uint32_t tag, bool optional) {
    Bytes data = face.Table(tag);
    if (data.empty() && !optional)
        throw EPDFError("Cannot recieve data from font");
    return data;
}

std::vector<uint32_t> ReadLocations(const Bytes& loca, const Bytes& head, const Bytes& glyf,
                                    int numGlyphs) {
    // This is indexToLocFormat in head. Nonzero means 32-bit offsets; zero means 16-bit entries
    // that hold half the offset, hence the doubling.
    const bool longFormat = S16(head, 50) != 0;
    std::vector<uint32_t> locations(static_cast<size_t>(numGlyphs) + 1);
    for (size_t i = 0; i < locations.size(); ++i) {
        locations[i] = longFormat ? U32(loca, i * 4) : uint32_t{U16(loca, i * 2)} * 2;
        // Each offset must lie within glyf and must not fall below the previous one. This lets
        // every range locations[g]..locations[g+1] be sliced from glyf without further checks.
        if (locations[i] > glyf.size() || (i > 0 && locations[i] < locations[i - 1]))
            BadFormat();
    }
    return locations;
}

void ForEachComponent(const Bytes& glyph, const std::function<void(size_t, uint16_t)>& visit) {
    // A negative contour count marks a composite glyph, and its components start after the 10-byte
    // glyph header.
    if (glyph.size() < 10 || S16(glyph, 0) >= 0)
        return;
    size_t pos = 10;
    for (;;) {
        const uint16_t flags = U16(glyph, pos);
        visit(pos + 2, U16(glyph, pos + 2));
        // Each record holds flags and a glyph index, then two arguments of two bytes each when the
        // words flag is set, else one byte each. After those comes an optional transform of one,
        // two or four 2.14 values.
        pos += 4 + ((flags & kArgsAreWords) ? 4 : 2);
        if (flags & kHaveScale)
            pos += 2;
        else if (flags & kHaveXYScale)
            pos += 4;
        else if (flags & kHaveTwoByTwo)
            pos += 8;
        if (!(flags & kMoreComponents))
            break;
    }
}

void MarkComponents(const Bytes& glyf, const std::vector<uint32_t>& locations,
                    std::vector<bool>& marked) {
    // This is a depth-first worklist seeded with the glyphs already marked. A glyph is pushed only
    // when it is first marked, so shared or cyclic components are visited once.
    std::vector<uint16_t> pending;
    for (size_t g = 0; g < marked.size(); ++g)
        if (marked[g])
            pending.push_back(static_cast<uint16_t>(g));
    while (!pending.empty()) {
        const uint16_t g = pending.back();
        pending.pop_back();
        // Glyph numbers beyond the location table are skipped rather than read.
        if (g + 1u >= locations.size())
            continue;
        const Bytes glyph(glyf.begin() + locations[g], glyf.begin() + locations[g + 1]);
        ForEachComponent(glyph, [&](size_t, uint16_t component) {
            if (component < marked.size() && !marked[component]) {
                marked[component] = true;
                pending.push_back(component);
            }
        });
    }
}

std::vector<CharGlyph> ReadUnicodeMap(const Bytes& cmap) {
    const uint16_t count = U16(cmap, 2);
    size_t found = 0;
    bool haveUnicode = false;
    // The loop scans the encoding records for platform 3. Encoding 1 wins whenever it is seen;
    // encoding 0 is taken only while no encoding 1 has been found.
    for (uint16_t i = 0; i < count; ++i) {
        const size_t record = 4 + size_t{i} * 8;
        if (U16(cmap, record) != 3)
            continue;
        const uint16_t encoding = U16(cmap, record + 2);
        if (encoding == 1 || (encoding == 0 && !haveUnicode)) {
            found = U32(cmap, record + 4);
            haveUnicode = encoding == 1;
        }
    }
    // found 0 means no Windows subtable was found. The same error is raised when the subtable
    // header lies beyond the data.
    if (found == 0 || found + 4 > cmap.size())
        throw EPDFError("Offset Error");
    if (U16(cmap, found) != 4)
        BadFormat();
    const size_t segCount = U16(cmap, found + 6) / 2;
    const size_t ends = found + 14;
    // A two-byte reserved pad sits between the end codes and the start codes.
    const size_t starts = ends + segCount * 2 + 2;
    const size_t deltas = starts + segCount * 2;
    const size_t rangeOffsets = deltas + segCount * 2;
    std::vector<CharGlyph> map;
    // A code belongs to the first segment that reaches it, as a lookup finds
    // it; overlapping segments therefore add nothing twice, and the map never
    // holds more than one entry per code.
    uint32_t firstFree = 0;
    for (size_t s = 0; s < segCount; ++s) {
        const uint16_t end = U16(cmap, ends + s * 2);
        const uint16_t start = U16(cmap, starts + s * 2);
        const uint16_t delta = U16(cmap, deltas + s * 2);
        const size_t rangeAt = rangeOffsets + s * 2;
        const uint16_t rangeOffset = U16(cmap, rangeAt);
        // Example: after a segment 0x20..0x7E, a following segment 0x50..0x90 starts at 0x7F, so
        // codes 0x50..0x7E are not listed twice.
        const uint32_t from = std::max<uint32_t>(start, firstFree);
        firstFree = std::max<uint32_t>(firstFree, uint32_t{end} + 1);
        for (uint32_t c = from; c <= end; ++c) {
            uint16_t glyph = 0;
            if (rangeOffset == 0) {
                // Delta arithmetic wraps modulo 65536. Code 0x41 with delta 0xFFE3 gives 0x10024,
                // which is cut to glyph 0x24.
                glyph = static_cast<uint16_t>(c + delta);
            } else {
                // The range offset counts bytes from its own field. A zero glyph read there stays
                // 0 and gets no delta.
                glyph = U16(cmap, rangeAt + rangeOffset + 2 * (c - start));
                if (glyph != 0)
                    glyph = static_cast<uint16_t>(glyph + delta);
            }
            map.push_back({static_cast<uint16_t>(c), glyph});
        }
    }
    return map;
}

}  // namespace cvp::pdf::ttf
