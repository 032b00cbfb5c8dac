// The Unicode map read from a font's cmap table (format 4).

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "pdf/fonts/TrueTypeData.h"

using namespace cvp::pdf::ttf;

namespace {

struct Segment {
    uint16_t start, end, delta;
};

// A cmap with one Windows Unicode subtable of the given segments (no glyph
// index arrays).
Bytes Cmap(const std::vector<Segment>& segments) {
    Bytes out;
    PutU16(out, 0);
    PutU16(out, 1);
    PutU16(out, 3);
    PutU16(out, 1);
    PutU32(out, 12);
    const auto segCount = static_cast<uint16_t>(segments.size());
    PutU16(out, 4);
    PutU16(out, static_cast<uint16_t>(16 + segCount * 8));
    PutU16(out, 0);
    PutU16(out, static_cast<uint16_t>(segCount * 2));
    for (int i = 0; i < 3; ++i)
        PutU16(out, 0);  // search hints, not used for reading
    for (const Segment& s : segments)
        PutU16(out, s.end);
    PutU16(out, 0);
    for (const Segment& s : segments)
        PutU16(out, s.start);
    for (const Segment& s : segments)
        PutU16(out, s.delta);
    for (size_t i = 0; i < segments.size(); ++i)
        PutU16(out, 0);
    return out;
}

}  // namespace

TEST(TrueTypeCmap, EachCodeIsMappedOnceByTheFirstSegmentThatReachesIt) {
    const std::vector<CharGlyph> map =
        ReadUnicodeMap(Cmap({{0x41, 0x43, 1}, {0x40, 0x50, 100}, {0xFFFF, 0xFFFF, 1}}));
    std::map<uint16_t, uint16_t> glyphs;
    for (const CharGlyph& e : map)
        EXPECT_TRUE(glyphs.emplace(e.code, e.glyph).second) << "code " << e.code << " twice";
    EXPECT_EQ(glyphs.size(), 0x50 - 0x41 + 1 + 1u);
    EXPECT_EQ(glyphs[0x41], 0x42);
    EXPECT_EQ(glyphs[0x43], 0x44);
    EXPECT_EQ(glyphs[0x44], 0x44 + 100);
    EXPECT_EQ(glyphs.count(0x40), 0u);  // the lookup never reaches it
}

// Thousands of segments each covering every code once made a map of
// hundreds of millions of entries.
TEST(TrueTypeCmap, OverlappingSegmentsCannotExpandTheMap) {
    std::vector<Segment> segments(8000, Segment{0, 0xFFFE, 7});
    segments.push_back({0xFFFF, 0xFFFF, 1});
    const std::vector<CharGlyph> map = ReadUnicodeMap(Cmap(segments));
    EXPECT_EQ(map.size(), 0x10000u);
}
