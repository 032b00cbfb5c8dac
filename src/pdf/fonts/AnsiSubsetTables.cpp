/*
 * Builds the character-map, naming and post tables of the single-byte subset font as raw bytes.
 * Format4 turns a code-point-to-glyph map into contiguous segments that CmapTable places after a
 * 256-entry byte map. NameTable writes every name record twice, once as single bytes for the
 * Macintosh platform and once as 16-bit units for the Windows platform, with all strings stored
 * after the records. PostTable writes a fixed 32-byte table that has no glyph names.
 */
#include "pdf/fonts/AnsiSubsetTables.h"

#include <string>
#include <vector>

namespace cvp::pdf::ansisubset {

using ttf::Bytes;

namespace {

void PutMacString(Bytes& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

// Each byte is widened to one 16-bit unit, so a name string takes twice its length in bytes.
void PutUtf16String(Bytes& out, const std::string& text) {
    for (char c : text)
        ttf::PutU16(out, static_cast<uint8_t>(c));
}

// A run of consecutive codes whose glyph is the code plus delta, modulo 65536.
struct Segment {
    uint16_t start;
    uint16_t end;
    uint16_t delta;
};

// Example: {65→3, 66→4, 67→6} gives a segment 65–66 with delta 65474, since 66 + 65474 wraps to 4,
// then a segment 67–67. Code 0xFFFF is skipped because the closing segment claims it.
Bytes Format4(const std::map<uint16_t, uint16_t>& map) {
    std::vector<Segment> segments;
    for (const auto& [code, glyph] : map) {
        if (code == 0xFFFF)
            continue;
        if (!segments.empty()) {
            Segment& last = segments.back();
            // Blanks share glyph 2 and keep segments of their own.
            if (code == last.end + 1 && glyph != kSpaceGlyph &&
                static_cast<uint16_t>(last.end + last.delta) != kSpaceGlyph &&
                static_cast<uint16_t>(code + last.delta) == glyph) {
                last.end = code;
                continue;
            }
        }
        segments.push_back({code, code, static_cast<uint16_t>(glyph - code)});
    }
    // The closing segment that the format requires: code 0xFFFF plus 1 wraps to glyph 0.
    segments.push_back({0xFFFF, 0xFFFF, 1});
    const auto segCount = static_cast<uint16_t>(segments.size());
    // entrySelector becomes floor(log2(segCount)) and searchRange twice the largest power of two
    // not above segCount; for 5 segments that gives 2 and 8, so rangeShift is 10 − 8 = 2.
    uint16_t entrySelector = 0;
    while ((2u << entrySelector) <= segCount)
        ++entrySelector;
    const auto searchRange = static_cast<uint16_t>(2u << entrySelector);
    Bytes out;
    ttf::PutU16(out, 4);
    // Seven header fields plus the reserved pad take 16 bytes, and each segment adds 2 bytes to
    // each of its four arrays.
    ttf::PutU16(out, static_cast<uint16_t>(16 + 8 * segCount));
    ttf::PutU16(out, 0);
    ttf::PutU16(out, static_cast<uint16_t>(segCount * 2));
    ttf::PutU16(out, searchRange);
    ttf::PutU16(out, entrySelector);
    ttf::PutU16(out, static_cast<uint16_t>(segCount * 2 - searchRange));
    for (const Segment& s : segments)
        ttf::PutU16(out, s.end);
    // The reserved pad between the end codes and the start codes.
    ttf::PutU16(out, 0);
    for (const Segment& s : segments)
        ttf::PutU16(out, s.start);
    for (const Segment& s : segments)
        ttf::PutU16(out, s.delta);
    // Every idRangeOffset is zero, so each glyph is found through its delta alone.
    for (size_t i = 0; i < segments.size(); ++i)
        ttf::PutU16(out, 0);
    return out;
}

}  // namespace

// Family "Arial", style "Regular": the subset stands in for the face under a
// neutral name, as the PDF names the font itself.
Bytes NameTable() {
    // The ids are name ids 1, 2, 3, 4 and 6, written in that order for each platform.
    struct Record {
        uint16_t id;
        std::string text;
    };
    const Record records[] = {{1, "Arial"},
                              {2, "Regular"},
                              {3, "Corvane Preview PDF writer : Arial"},
                              {4, "Arial"},
                              {6, "ArialMT"}};
    Bytes strings;
    Bytes out;
    ttf::PutU16(out, 0);
    ttf::PutU16(out, 10);
    // Strings start after the 6-byte header and 10 records of 12 bytes, which is 126.
    ttf::PutU16(out, static_cast<uint16_t>(6 + 10 * 12));
    for (int platform : {1, 3}) {
        for (const Record& r : records) {
            // Offsets are relative to the start of the string area, so each record's offset is the
            // size of the string area before its text was appended.
            const size_t start = strings.size();
            if (platform == 1)
                PutMacString(strings, r.text);
            else
                PutUtf16String(strings, r.text);
            ttf::PutU16(out, static_cast<uint16_t>(platform));
            // Platform 1 uses encoding 0 and language 0, and platform 3 uses encoding 1 and
            // language 0x409.
            ttf::PutU16(out, platform == 1 ? 0 : 1);
            ttf::PutU16(out, platform == 1 ? 0 : 0x409);
            ttf::PutU16(out, r.id);
            ttf::PutU16(out, static_cast<uint16_t>(strings.size() - start));
            ttf::PutU16(out, static_cast<uint16_t>(start));
        }
    }
    out.insert(out.end(), strings.begin(), strings.end());
    return out;
}

// Without glyph names: the program is only ever reached through its maps.
Bytes PostTable() {
    Bytes out;
    // Version 3.0, the version that carries no glyph names; the four zero words after the
    // fixed-pitch flag are the memory fields.
    ttf::PutU32(out, 0x00030000);
    ttf::PutU32(out, 0);       // italic angle
    ttf::PutU16(out, 0xFF27);  // underline position -217
    ttf::PutU16(out, 150);     // underline thickness
    ttf::PutU32(out, 0);       // not fixed-pitch
    for (int i = 0; i < 4; ++i)
        ttf::PutU32(out, 0);
    return out;
}

Bytes CmapTable(const uint8_t (&byteMap)[256], const std::map<uint16_t, uint16_t>& unicodeMap) {
    const Bytes unicode = Format4(unicodeMap);
    Bytes out;
    // Version 0 and two encoding records. The first subtable starts at 20, after the 4-byte header
    // and two 8-byte records, and the second 262 bytes later.
    ttf::PutU16(out, 0);
    ttf::PutU16(out, 2);
    ttf::PutU16(out, 1);
    ttf::PutU16(out, 0);
    ttf::PutU32(out, 20);
    ttf::PutU16(out, 3);
    ttf::PutU16(out, 1);
    ttf::PutU32(out, 20 + 262);
    ttf::PutU16(out, 0);
    // Format 0 subtable: format, length 262 (6 header bytes plus 256 glyph bytes) and language 0.
    ttf::PutU16(out, 262);
    ttf::PutU16(out, 0);
    out.insert(out.end(), std::begin(byteMap), std::end(byteMap));
    out.insert(out.end(), unicode.begin(), unicode.end());
    return out;
}

}  // namespace cvp::pdf::ansisubset
