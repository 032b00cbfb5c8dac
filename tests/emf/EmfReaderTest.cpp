// The reader: enumeration of writer output and hand-built metafiles,
// truncated and garbage buffers.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "emf/EmfRecorder.h"
#include "emf/EmfTestUtil.h"

namespace cvp::emf {
namespace {

using test::MakeEmf;
using test::Rec;

std::vector<uint8_t> SamplePage() {
    EmfRecorder rec(EmfReferenceDevice{300, 300, 2550, 3300}, 2550, 3300);
    rec.SetBkModeTransparent();
    rec.SetTextAlignTopLeft();
    rec.SetTextColor(Rgb(0, 0, 0));
    EmfFont f;
    f.faceName = u"Liberation Mono";
    f.emHeightPx = 50;
    rec.SelectFont(f);
    rec.TextOut(300, 300, u"First line", std::vector<int32_t>(10, 30));
    rec.TextOut(300, 360, u"Second line, longer", std::vector<int32_t>(19, 30));
    rec.SelectPen(EmfPenStyle::Solid, 2, Rgb(0, 0, 0));
    rec.MoveTo(250, 250);
    rec.LineTo(2300, 250);
    rec.LineTo(2300, 3050);
    return rec.Finish();
}

// ---- record type names ---------------------------------------------------------------

TEST(EmfRecordTypes, NamesFollowTheNumbering) {
    EXPECT_STREQ(RecordTypeName(EMR_HEADER), "HEADER");
    EXPECT_STREQ(RecordTypeName(EMR_EOF), "EOF");
    EXPECT_STREQ(RecordTypeName(EMR_ABORTPATH), "ABORTPATH");
    EXPECT_EQ(RecordTypeName(69), nullptr);
    EXPECT_STREQ(RecordTypeName(EMR_GDICOMMENT), "GDICOMMENT");
    EXPECT_STREQ(RecordTypeName(EMR_EXTTEXTOUTW), "EXTTEXTOUTW");
    EXPECT_STREQ(RecordTypeName(EMR_EXTESCAPE), "EXTESCAPE");
    EXPECT_EQ(RecordTypeName(107), nullptr);
    EXPECT_STREQ(RecordTypeName(EMR_SMALLTEXTOUT), "SMALLTEXTOUT");
    EXPECT_STREQ(RecordTypeName(EMR_TRANSPARENTBLT), "TRANSPARENTBLT");
    EXPECT_EQ(RecordTypeName(117), nullptr);
    EXPECT_STREQ(RecordTypeName(EMR_GRADIENTFILL), "GRADIENTFILL");
    EXPECT_STREQ(RecordTypeName(EMR_CREATECOLORSPACEW), "CREATECOLORSPACEW");
    EXPECT_EQ(RecordTypeName(0), nullptr);
    EXPECT_EQ(RecordTypeName(123), nullptr);
    EXPECT_EQ(RecordTypeName(0xFFFFFFFF), nullptr);
    EXPECT_EQ(FixedRecordSize(EMR_MOVETOEX), 16u);
    EXPECT_EQ(FixedRecordSize(EMR_EXTTEXTOUTW), 0u);
}

TEST(EmfBytes, RangeChecksDoNotOverflow) {
    EXPECT_TRUE(RangeFits(0, 10, 10));
    EXPECT_FALSE(RangeFits(1, 10, 10));
    EXPECT_FALSE(RangeFits(11, 0, 10));
    EXPECT_FALSE(RangeFits(0xFFFFFFFFFFFFFFF0ull, 0x20, 100));
    EXPECT_TRUE(ArrayFits(4, 3, 2, 10));
    EXPECT_FALSE(ArrayFits(4, 0x8000000000000000ull, 4, 100));
    EXPECT_FALSE(ArrayFits(0, 0xFFFFFFFF, 8, 0xFFFFFFFF));
    std::vector<uint8_t> b = {1, 2, 3};
    LeCursor c(b);
    EXPECT_EQ(c.U16(), 0x0201);
    EXPECT_EQ(c.U16(), 0);  // past the end: 0 and failed
    EXPECT_FALSE(c.ok());
    EXPECT_TRUE(c.Bytes(1).empty());
}

// ---- round trip ----------------------------------------------------------------------

TEST(EmfReader, RoundTripOfWriterOutput) {
    auto bytes = SamplePage();
    EmfReader reader(bytes);
    ASSERT_TRUE(reader.HeaderOk());
    std::vector<EmfRecord> recs;
    EmfRecord r;
    while (reader.Next(r))
        recs.push_back(r);
    EXPECT_FALSE(reader.Error());
    EXPECT_TRUE(reader.SawEof());
    EXPECT_TRUE(reader.Warnings().empty());
    EXPECT_EQ(reader.DataEnd(), bytes.size());

    const std::vector<uint32_t> expected = {EMR_HEADER,
                                            EMR_SETBKMODE,
                                            EMR_SETTEXTALIGN,
                                            EMR_SETTEXTCOLOR,
                                            EMR_EXTCREATEFONTINDIRECTW,
                                            EMR_SELECTOBJECT,
                                            EMR_EXTTEXTOUTW,
                                            EMR_EXTTEXTOUTW,
                                            EMR_CREATEPEN,
                                            EMR_SELECTOBJECT,
                                            EMR_MOVETOEX,
                                            EMR_LINETO,
                                            EMR_LINETO,
                                            EMR_SELECTOBJECT,
                                            EMR_DELETEOBJECT,
                                            EMR_SELECTOBJECT,
                                            EMR_DELETEOBJECT,
                                            EMR_EOF};
    ASSERT_EQ(recs.size(), expected.size());
    size_t offset = 0;
    for (size_t i = 0; i < recs.size(); ++i) {
        EXPECT_EQ(recs[i].type, expected[i]) << i;
        EXPECT_EQ(recs[i].index, i);
        EXPECT_EQ(recs[i].offset, offset);
        EXPECT_EQ(recs[i].data.data(), bytes.data() + offset);
        EXPECT_EQ(LoadU32(recs[i].data.data() + 4), recs[i].size());
        offset += recs[i].size();
        EXPECT_FALSE(CheckRecord(recs[i]));
    }
    EXPECT_EQ(offset, bytes.size());

    auto t1 = ParseExtTextOut(recs[6]);
    ASSERT_TRUE(t1);
    EXPECT_EQ(t1->text.Utf16(), u"First line");
    EXPECT_EQ(t1->text.dx, std::vector<int32_t>(10, 30));
    EXPECT_EQ(t1->text.reference, (PointL{300, 300}));
    auto t2 = ParseExtTextOut(recs[7]);
    ASSERT_TRUE(t2);
    EXPECT_EQ(t2->text.Utf16(), u"Second line, longer");
    EXPECT_EQ(*ParsePoint(recs[10]), (PointL{250, 250}));
    EXPECT_EQ(*ParsePoint(recs[12]), (PointL{2300, 3050}));
    auto eof = ParseEof(recs.back());
    ASSERT_TRUE(eof);
    EXPECT_TRUE(eof->palette.empty());
    EXPECT_EQ(eof->sizeLast, 20u);

    // Rewind gives the same again; ReadEmf the same at once.
    reader.Rewind();
    size_t n = 0;
    while (reader.Next(r)) {
        EXPECT_EQ(r.offset, recs[n].offset);
        ++n;
    }
    EXPECT_EQ(n, recs.size());
    auto all = ReadEmf(bytes);
    ASSERT_EQ(all.records.size(), recs.size());
    EXPECT_TRUE(all.sawEof);

    // Re-recording what was read gives the same bytes.
    EmfRecorder again(EmfReferenceDevice{300, 300, 2550, 3300}, 2550, 3300);
    again.SetBkModeTransparent();
    again.SetTextAlignTopLeft();
    again.SetTextColor(*ParseU32Param(recs[3]));
    auto font = ParseExtCreateFontIndirectW(recs[4]);
    ASSERT_TRUE(font);
    EmfFont f;
    f.faceName = font->logFont.faceName;
    f.emHeightPx = -font->logFont.height;
    f.weight = font->logFont.weight;
    f.pitchAndFamily = font->logFont.pitchAndFamily;
    again.SelectFont(f);
    for (const auto* t : {&t1.value(), &t2.value()})
        again.TextOut(t->text.reference.x, t->text.reference.y, t->text.Utf16(), t->text.dx);
    auto pen = ParseCreatePen(recs[8]);
    again.SelectPen(EmfPenStyle(pen->style), pen->width.x, pen->color);
    again.MoveTo(ParsePoint(recs[10])->x, ParsePoint(recs[10])->y);
    again.LineTo(ParsePoint(recs[11])->x, ParsePoint(recs[11])->y);
    again.LineTo(ParsePoint(recs[12])->x, ParsePoint(recs[12])->y);
    EXPECT_EQ(again.Finish(), bytes);
}

// ---- truncated and garbage buffers ------------------------------------------------------

TEST(EmfReader, EveryTruncationYieldsTheRecordsBeforeIt) {
    const auto full = SamplePage();
    const auto whole = ReadEmf(full);
    ASSERT_TRUE(whole.sawEof);
    for (size_t len = 0; len <= full.size(); ++len) {
        std::vector<uint8_t> cut(full.begin(), full.begin() + std::ptrdiff_t(len));
        auto c = ReadEmf(cut);
        if (len < 108) {
            EXPECT_FALSE(c.headerOk) << len;
            ASSERT_TRUE(c.error) << len;
            EXPECT_TRUE(c.records.empty());
            continue;
        }
        ASSERT_TRUE(c.headerOk) << len;
        ASSERT_LE(c.records.size(), whole.records.size());
        for (size_t i = 0; i < c.records.size(); ++i) {
            EXPECT_EQ(c.records[i].offset, whole.records[i].offset);
            EXPECT_EQ(c.records[i].size(), whole.records[i].size());
        }
        // Exactly the records that end within the cut.
        size_t complete = 0;
        while (complete < whole.records.size() &&
               whole.records[complete].offset + whole.records[complete].size() <= len)
            ++complete;
        EXPECT_EQ(c.records.size(), complete) << len;
        if (len == full.size()) {
            EXPECT_FALSE(c.error);
            EXPECT_TRUE(c.sawEof);
        } else {
            // The header promised more: a warning, and an error unless the
            // cut falls exactly between records.
            EXPECT_FALSE(c.warnings.empty()) << len;
            EXPECT_FALSE(c.sawEof);
            const bool between =
                complete > 0 &&
                whole.records[complete - 1].offset + whole.records[complete - 1].size() == len;
            EXPECT_EQ(bool(c.error), !between) << len;
        }
    }
}

struct BufferCase {
    const char* name;
    std::vector<uint8_t> bytes;
    bool headerOk;
    size_t records;  // records yielded
    bool error;      // enumeration stopped at damage (or the header is unusable)
    bool eof;
};

std::vector<uint8_t> Patched(std::vector<uint8_t> b, size_t offset, uint32_t value) {
    PatchU32(b, offset, value);
    return b;
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<BufferCase> BufferCases() {
    const auto bk = Rec(EMR_SETBKMODE).U32(1).Bytes();
    const auto good = MakeEmf({bk, bk});  // header, 2 records, EOF: 108 + 24 + 20
    std::vector<BufferCase> cases = {
        {"empty", {}, false, 0, true, false},
        {"seven bytes", {1, 0, 0, 0, 108, 0, 0}, false, 0, true, false},
        {"good", good, true, 4, false, true},
        {"not a header first", Patched(good, 0, EMR_SETBKMODE), false, 0, true, false},
        {"no signature", Patched(good, 40, 0x464D4521), false, 0, true, false},
        {"header size 87", Patched(good, 4, 87), false, 0, true, false},
        {"header size past the end", Patched(good, 4, 1000), false, 0, true, false},
        {"header size 0xFFFFFFFF", Patched(good, 4, 0xFFFFFFFF), false, 0, true, false},
        // nBytes sloppy: too small or too big; the data decides.
        {"nBytes 0", Patched(good, 48, 0), true, 4, false, true},
        {"nBytes huge", Patched(good, 48, 0xFFFFFFF0), true, 4, false, true},
        // nBytes stops before the EOF: the records it covers.
        {"nBytes short", Patched(good, 48, 108 + 12), true, 2, false, false},
        {"record size 0", Patched(good, 108 + 4, 0), true, 1, true, false},
        {"record size 4", Patched(good, 108 + 4, 4), true, 1, true, false},
        {"record size huge", Patched(good, 108 + 4, 0xFFFFFFFC), true, 1, true, false},
        {"record size past nBytes", Patched(good, 120 + 4, 40), true, 2, true, false},
        // A size that is no multiple of 4 still frames records.
        {"odd record size", MakeEmf({Rec(EMR_GDICOMMENT).U32(1).U8(0xAB).Bytes(), bk}), true, 4,
         false, true},
        {"no EOF", std::vector<uint8_t>(good.begin(), good.end() - 20), true, 3, false, false},
        {"stray bytes at the end",
         Concat(std::vector<uint8_t>(good.begin(), good.end() - 20), {1, 2, 3}), true, 3, true,
         false},
        {"trailing garbage after EOF", Concat(good, {0xFF, 0xFF, 0xFF, 0xFF}), true, 4, false,
         true},
        {"unknown record type", Patched(good, 108, 0xDEADBEEF), true, 4, false, true},
        {"all 0xFF", std::vector<uint8_t>(300, 0xFF), false, 0, true, false},
        {"all zero", std::vector<uint8_t>(300, 0), false, 0, true, false},
    };
    // A header with a description that points outside it: tolerated.
    auto desc = Patched(Patched(good, 60, 0x7FFFFFFF), 64, 88);
    cases.push_back({"description out of range", desc, true, 4, false, true});
    // Extensions claimed but pixel format out of range: tolerated.
    auto pf = Patched(Patched(good, 88, 1000), 92, 100);
    cases.push_back({"pixel format out of range", pf, true, 4, false, true});
    return cases;
}

TEST(EmfReader, TruncatedAndGarbageBuffers) {
    for (const auto& tc : BufferCases()) {
        SCOPED_TRACE(tc.name);
        // Copy into an exactly sized heap block so that AddressSanitizer sees
        // any read past the end.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[std::max<size_t>(tc.bytes.size(), 1)]);
        if (!tc.bytes.empty())
            std::memcpy(exact.get(), tc.bytes.data(), tc.bytes.size());
        std::span<const uint8_t> span(exact.get(), tc.bytes.size());
        auto c = ReadEmf(span);
        EXPECT_EQ(c.headerOk, tc.headerOk);
        EXPECT_EQ(c.records.size(), tc.records);
        EXPECT_EQ(bool(c.error), tc.error) << (c.error ? c.error->message : "");
        EXPECT_EQ(c.sawEof, tc.eof);
        if (c.error) {
            EXPECT_FALSE(c.error->message.empty());
        }
        for (const auto& r : c.records) {
            EXPECT_LE(r.offset + r.size(), span.size());
            CheckRecord(r);
        }
    }
}

TEST(EmfReader, WarningsForSloppyButReadableFiles) {
    const auto bk = Rec(EMR_SETBKMODE).U32(1).Bytes();
    auto good = MakeEmf({bk});
    EXPECT_TRUE(ReadEmf(good).warnings.empty());

    auto wrongCount = Patched(good, 52, 7);
    auto c = ReadEmf(wrongCount);
    ASSERT_EQ(c.warnings.size(), 1u);
    EXPECT_EQ(c.warnings[0].offset, 52u);

    auto longFixed = MakeEmf({Rec(EMR_MOVETOEX).I32(1).I32(2).Zeros(8).Bytes()});
    c = ReadEmf(longFixed);
    ASSERT_EQ(c.warnings.size(), 1u);
    EXPECT_EQ(c.warnings[0].offset, 108u);
    EXPECT_EQ(*ParsePoint(c.records[1]), (PointL{1, 2}));  // still readable

    auto big = Patched(good, 48, 5000);
    c = ReadEmf(big);
    ASSERT_FALSE(c.warnings.empty());
    EXPECT_EQ(c.warnings[0].offset, 48u);
    EXPECT_TRUE(c.sawEof);
}

TEST(EmfReader, RandomGarbageNeverReadsOutOfBounds) {
    std::mt19937 rng(12345);
    const auto page = SamplePage();
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> b;
        if (round % 2 == 0) {
            b.resize(rng() % 400);
            for (auto& x : b)
                x = uint8_t(rng());
            if (b.size() >= 44) {  // make the header plausible half the time
                PatchU32(b, 0, EMR_HEADER);
                PatchU32(b, 4, 88 + rng() % 40);
                PatchU32(b, 40, ENHMETA_SIGNATURE);
            }
        } else {
            b = page;  // the sample page with a few bytes flipped
            for (int k = 0; k < 4; ++k)
                b[rng() % b.size()] = uint8_t(rng());
        }
        std::unique_ptr<uint8_t[]> exact(new uint8_t[std::max<size_t>(b.size(), 1)]);
        if (!b.empty())
            std::memcpy(exact.get(), b.data(), b.size());
        std::span<const uint8_t> span(exact.get(), b.size());
        EmfReader reader(span);
        EmfRecord r;
        while (reader.Next(r)) {
            ASSERT_LE(r.offset + r.size(), b.size());
            CheckRecord(r);
        }
    }
}

}  // namespace
}  // namespace cvp::emf
