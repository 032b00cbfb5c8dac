// The reader: enumeration of writer output and hand-built metafiles,
// truncated and garbage buffers, and every typed accessor on good and bad
// records.

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "emf/EmfRecorder.h"
#include "emf/EmfTestUtil.h"

namespace cvp::emf {
namespace {

using test::AsRecord;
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

// ---- typed accessors: well-formed records -------------------------------------------------

TEST(EmfAccessors, SimpleRecords) {
    auto map = Rec(EMR_SETMAPMODE).U32(MM_ANISOTROPIC).Bytes();
    EXPECT_EQ(*ParseU32Param(AsRecord(map)), MM_ANISOTROPIC);
    auto restore = Rec(EMR_RESTOREDC).I32(-2).Bytes();
    EXPECT_EQ(*ParseRestoreDC(AsRecord(restore)), -2);
    auto sel = Rec(EMR_SELECTOBJECT).U32(BLACK_PEN).Bytes();
    EXPECT_EQ(*ParseObjectIndex(AsRecord(sel)), BLACK_PEN);
    auto org = Rec(EMR_SETWINDOWORGEX).I32(-5).I32(7).Bytes();
    EXPECT_EQ(*ParsePoint(AsRecord(org)), (PointL{-5, 7}));
    auto ext = Rec(EMR_SETVIEWPORTEXTEX).I32(640).I32(-480).Bytes();
    EXPECT_EQ(*ParseSize(AsRecord(ext)), (SizeL{640, -480}));
    auto scale = Rec(EMR_SCALEWINDOWEXTEX).I32(1).I32(2).I32(3).I32(4).Bytes();
    auto s = ParseScaleExt(AsRecord(scale));
    EXPECT_EQ(s->xNum, 1);
    EXPECT_EQ(s->yDenom, 4);
    auto rect = Rec(EMR_RECTANGLE).Rect(1, 2, 3, 4).Bytes();
    EXPECT_EQ(*ParseRect(AsRecord(rect)), (RectL{1, 2, 3, 4}));
    auto ellipse = Rec(EMR_ELLIPSE).Rect(5, 6, 7, 8).Bytes();
    EXPECT_EQ(*ParseRect(AsRecord(ellipse)), (RectL{5, 6, 7, 8}));
    auto rr = Rec(EMR_ROUNDRECT).Rect(0, 0, 10, 10).I32(3).I32(4).Bytes();
    EXPECT_EQ(ParseRoundRect(AsRecord(rr))->corner, (SizeL{3, 4}));
    auto arc = Rec(EMR_PIE).Rect(0, 0, 10, 10).I32(1).I32(2).I32(3).I32(4).Bytes();
    EXPECT_EQ(ParseArc(AsRecord(arc))->end, (PointL{3, 4}));
    auto aa = Rec(EMR_ANGLEARC).I32(5).I32(6).U32(7).F32(10).F32(90).Bytes();
    EXPECT_EQ(ParseAngleArc(AsRecord(aa))->radius, 7u);
    auto px = Rec(EMR_SETPIXELV).I32(1).I32(2).U32(0xFF).Bytes();
    EXPECT_EQ(ParseSetPixelV(AsRecord(px))->color, 0xFFu);
    auto swt = Rec(EMR_SETWORLDTRANSFORM).F32(2).F32(0).F32(0).F32(3).F32(10).F32(20).Bytes();
    auto t = ParseTransform(AsRecord(swt));
    EXPECT_EQ(t->mode, MWT_SET);
    EXPECT_EQ(t->xform.m22, 3.0f);
    EXPECT_EQ(t->xform.dy, 20.0f);
    auto mwt = Rec(EMR_MODIFYWORLDTRANSFORM)
                   .F32(1)
                   .F32(0)
                   .F32(0)
                   .F32(1)
                   .F32(0)
                   .F32(0)
                   .U32(MWT_LEFTMULTIPLY)
                   .Bytes();
    EXPECT_EQ(ParseTransform(AsRecord(mwt))->mode, MWT_LEFTMULTIPLY);
}

TEST(EmfAccessors, PolyRecords) {
    auto p16 = Rec(EMR_POLYLINE16)
                   .Rect(0, 0, 9, 9)
                   .U32(3)
                   .I16(1)
                   .I16(-2)
                   .I16(3)
                   .I16(4)
                   .I16(5)
                   .I16(6)
                   .Bytes();
    auto p = ParsePoly(AsRecord(p16));
    ASSERT_TRUE(p) << p.error().message;
    EXPECT_EQ(p->points, (std::vector<PointL>{{1, -2}, {3, 4}, {5, 6}}));
    auto p32 =
        Rec(EMR_POLYGON).Rect(0, 0, 9, 9).U32(2).I32(100000).I32(2).I32(3).I32(-400000).Bytes();
    p = ParsePoly(AsRecord(p32));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->points, (std::vector<PointL>{{100000, 2}, {3, -400000}}));
    auto pp = Rec(EMR_POLYPOLYGON16)
                  .Rect(0, 0, 9, 9)
                  .U32(2)
                  .U32(3)
                  .U32(1)
                  .U32(2)
                  .I16(1)
                  .I16(1)
                  .I16(2)
                  .I16(2)
                  .I16(3)
                  .I16(3)
                  .Bytes();
    auto q = ParsePolyPoly(AsRecord(pp));
    ASSERT_TRUE(q) << q.error().message;
    EXPECT_EQ(q->counts, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(q->points.size(), 3u);
    auto pd = Rec(EMR_POLYDRAW16)
                  .Rect(0, 0, 9, 9)
                  .U32(2)
                  .I16(1)
                  .I16(2)
                  .I16(3)
                  .I16(4)
                  .U8(6)
                  .U8(2)
                  .Pad4()
                  .Bytes();
    auto d = ParsePolyDraw(AsRecord(pd));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->types, (std::vector<uint8_t>{6, 2}));
}

std::vector<uint8_t> FontRecord(uint32_t elwSize) {
    Rec r(EMR_EXTCREATEFONTINDIRECTW);
    r.U32(3).I32(-40).I32(0).I32(0).I32(0).I32(400);
    r.U8(0).U8(0).U8(0).U8(1).U8(0).U8(0).U8(0).U8(0x31);
    for (char16_t c : std::u16string(u"Courier New"))
        r.U16(c);
    r.Zeros(64 - 22);
    if (elwSize > 92) {
        // FullName, Style, Script of a LogFontEx, then a DesignVector.
        std::vector<uint8_t> extra(elwSize - 92, 0);
        const char16_t full[] = u"Courier New Bold";
        for (size_t i = 0; full[i] && 2 * i + 1 < extra.size(); ++i)
            extra[2 * i] = uint8_t(full[i]);
        if (elwSize >= 356) {
            PatchU32(extra, 348 - 92, DESIGNVECTOR_SIGNATURE);
            PatchU32(extra, 352 - 92, (elwSize - 356) / 4);
        }
        for (uint8_t b : extra)
            r.U8(b);
    }
    return r.Bytes();
}

TEST(EmfAccessors, FontRecordForms) {
    auto plain = FontRecord(92);
    auto f = ParseExtCreateFontIndirectW(AsRecord(plain));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->ihFont, 3u);
    EXPECT_EQ(f->logFont.faceName, u"Courier New");
    EXPECT_FALSE(f->extended);

    auto panose = FontRecord(320);  // read as a LogFont
    f = ParseExtCreateFontIndirectW(AsRecord(panose));
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->extended);

    auto exdv = FontRecord(356 + 8);  // LogFontExDv with two axes
    f = ParseExtCreateFontIndirectW(AsRecord(exdv));
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->extended);
    EXPECT_EQ(f->fullName, u"Courier New Bold");
    EXPECT_EQ(f->designVector.size(), 2u);

    auto shortFont = Rec(EMR_EXTCREATEFONTINDIRECTW).U32(1).Zeros(80).Bytes();
    EXPECT_FALSE(ParseExtCreateFontIndirectW(AsRecord(shortFont)));
}

TEST(EmfAccessors, PensAndBrushes) {
    auto pen = Rec(EMR_CREATEPEN).U32(2).U32(PS_DOT).I32(3).I32(0).U32(0x00FF00).Bytes();
    auto p = ParseCreatePen(AsRecord(pen));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->style, PS_DOT);
    EXPECT_EQ(p->width.x, 3);
    auto ext = Rec(EMR_EXTCREATEPEN)
                   .U32(4)
                   .U32(0)
                   .U32(0)
                   .U32(0)
                   .U32(0)
                   .U32(PS_GEOMETRIC | PS_USERSTYLE)
                   .U32(7)
                   .U32(BS_SOLID)
                   .U32(0xFF)
                   .U32(0)
                   .U32(2)
                   .U32(5)
                   .U32(3)
                   .Bytes();
    auto e = ParseExtCreatePen(AsRecord(ext));
    ASSERT_TRUE(e) << e.error().message;
    EXPECT_EQ(e->styleEntries, (std::vector<uint32_t>{5, 3}));
    EXPECT_TRUE(e->pattern.empty());
    auto brush = Rec(EMR_CREATEBRUSHINDIRECT).U32(5).U32(BS_HATCHED).U32(0x123456).U32(2).Bytes();
    auto b = ParseCreateBrushIndirect(AsRecord(brush));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->hatch, 2u);
    auto pal =
        Rec(EMR_CREATEPALETTE).U32(6).U16(0x300).U16(2).U32(0x01020304).U32(0x05060708).Bytes();
    auto q = ParseCreatePalette(AsRecord(pal));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->entries.size(), 2u);
}

Rec TextRecord(uint32_t type, uint32_t chars, uint32_t offString, uint32_t options,
               uint32_t offDx) {
    Rec r(type);
    r.Rect(0, 0, 10, 10).U32(GM_COMPATIBLE).F32(1).F32(1);
    r.I32(5).I32(6).U32(chars).U32(offString).U32(options);
    if (!(options & ETO_NO_RECT))
        r.Rect(0, 0, -1, -1);
    r.U32(offDx);
    return r;
}

TEST(EmfAccessors, TextRecords) {
    // Narrow text with dx.
    auto a = TextRecord(EMR_EXTTEXTOUTA, 3, 76, 0, 80)
                 .U8('a')
                 .U8('b')
                 .U8('c')
                 .Pad4()
                 .I32(7)
                 .I32(8)
                 .I32(9)
                 .Bytes();
    auto t = ParseExtTextOut(AsRecord(a));
    ASSERT_TRUE(t) << t.error().message;
    EXPECT_FALSE(t->text.wide);
    EXPECT_EQ(t->text.Bytes(), "abc");
    EXPECT_EQ(t->text.Utf16(), u"abc");
    EXPECT_EQ(t->text.dx, (std::vector<int32_t>{7, 8, 9}));
    // No rectangle (ETO_NO_RECT), x and y advances (ETO_PDY).
    auto w = TextRecord(EMR_EXTTEXTOUTW, 2, 60, ETO_NO_RECT | ETO_PDY, 64)
                 .U16(u'h')
                 .U16(u'i')
                 .I32(1)
                 .I32(2)
                 .I32(3)
                 .I32(4)
                 .Bytes();
    t = ParseExtTextOut(AsRecord(w));
    ASSERT_TRUE(t) << t.error().message;
    EXPECT_FALSE(t->text.hasRect);
    EXPECT_EQ(t->text.Utf16(), u"hi");
    EXPECT_EQ(t->text.dx.size(), 4u);
    // No dx at all.
    auto nodx = TextRecord(EMR_EXTTEXTOUTW, 1, 76, 0, 0).U16(u'x').Pad4().Bytes();
    t = ParseExtTextOut(AsRecord(nodx));
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->text.dx.empty());
    // SMALLTEXTOUT with 8-bit characters and no bounds.
    auto small = Rec(EMR_SMALLTEXTOUT)
                     .I32(1)
                     .I32(2)
                     .U32(3)
                     .U32(ETO_SMALL_CHARS | ETO_NO_RECT)
                     .U32(GM_COMPATIBLE)
                     .F32(0)
                     .F32(0)
                     .U8('x')
                     .U8('y')
                     .U8('z')
                     .Pad4()
                     .Bytes();
    auto st = ParseSmallTextOut(AsRecord(small));
    ASSERT_TRUE(st) << st.error().message;
    EXPECT_EQ(st->Utf16(), u"xyz");
    // POLYTEXTOUTW with two strings after both EmrTexts.
    Rec poly(EMR_POLYTEXTOUTW);
    poly.Rect(0, 0, 1, 1).U32(GM_COMPATIBLE).F32(0).F32(0).U32(2);
    poly.I32(0).I32(0).U32(1).U32(120).U32(0).Rect(0, 0, -1, -1).U32(0);
    poly.I32(0).I32(9).U32(1).U32(124).U32(0).Rect(0, 0, -1, -1).U32(0);
    poly.U16(u'A').U16(0).U16(u'B').U16(0);
    const auto polyBytes = poly.Bytes();
    auto pt = ParsePolyTextOut(AsRecord(polyBytes));
    ASSERT_TRUE(pt) << pt.error().message;
    ASSERT_EQ(pt->texts.size(), 2u);
    EXPECT_EQ(pt->texts[1].Utf16(), u"B");
}

// A 2 x 2, 8-bit DIB with a full colour table.
std::vector<uint8_t> Dib8(int32_t width, int32_t height, uint32_t tableEntries,
                          uint32_t clrUsed = 0) {
    Rec info(40);  // the "type" slot holds biSize (40), the "size" slot biWidth
    info.ForceSize(uint32_t(width));
    info.I32(height).U16(1).U16(8).U32(BI_RGB).U32(0).I32(0).I32(0).U32(clrUsed).U32(0);
    for (uint32_t i = 0; i < tableEntries; ++i)
        info.U8(uint8_t(i)).U8(0).U8(0).U8(0);
    return info.Bytes();
}

std::vector<uint8_t> StretchDIBits(const std::vector<uint8_t>& bmi, uint32_t bitsSize,
                                   uint32_t cbBitsField) {
    Rec r(EMR_STRETCHDIBITS);
    r.Rect(0, 0, 1, 1).I32(0).I32(0).I32(0).I32(0).I32(2).I32(2);
    r.U32(80).U32(uint32_t(bmi.size())).U32(uint32_t(80 + bmi.size())).U32(cbBitsField);
    r.U32(DIB_RGB_COLORS).U32(0x00CC0020).I32(2).I32(2);
    for (uint8_t b : bmi)
        r.U8(b);
    r.Zeros(bitsSize);
    return r.Bytes();
}

TEST(EmfAccessors, Bitmaps) {
    auto rec = StretchDIBits(Dib8(2, 2, 256), 8, 8);
    auto s = ParseStretchDIBits(AsRecord(rec));
    ASSERT_TRUE(s) << s.error().message;
    EXPECT_EQ(s->source.info.size(), 40u + 1024u);
    EXPECT_EQ(s->source.bits.size(), 8u);
    auto dib = ParseDib(s->source);
    ASSERT_TRUE(dib) << dib.error().message;
    EXPECT_EQ(dib->stride, 4u);
    EXPECT_EQ(dib->colors.size(), 256u);
    EXPECT_EQ(dib->colors[5], 0x000005u);
    EXPECT_FALSE(CheckRecord(AsRecord(rec)));

    // A short colour table, as some writers make: the rest is black.
    rec = StretchDIBits(Dib8(2, 2, 100), 8, 8);
    dib = ParseDib(ParseStretchDIBits(AsRecord(rec))->source);
    ASSERT_TRUE(dib) << dib.error().message;
    EXPECT_EQ(dib->colors.size(), 256u);
    EXPECT_EQ(dib->colors[200], 0u);

    // Top-down.
    rec = StretchDIBits(Dib8(2, -2, 256), 8, 8);
    dib = ParseDib(ParseStretchDIBits(AsRecord(rec))->source);
    ASSERT_TRUE(dib);
    EXPECT_TRUE(dib->topDown);

    // BITBLT without a source (a pattern fill).
    Rec blt(EMR_BITBLT);
    blt.Rect(0, 0, 9, 9).I32(0).I32(0).I32(10).I32(10).U32(0x00F00021).I32(0).I32(0);
    blt.F32(1).F32(0).F32(0).F32(1).F32(0).F32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0);
    const auto bltBytes = blt.Bytes();
    auto b = ParseBlt(AsRecord(bltBytes));
    ASSERT_TRUE(b) << b.error().message;
    EXPECT_TRUE(b->source.empty());
    EXPECT_EQ(b->cxSrc, 10);
}

TEST(EmfAccessors, RegionsCommentsGradientsEof) {
    Rec clip(EMR_EXTSELECTCLIPRGN);
    clip.U32(48).U32(5).U32(32).U32(1).U32(1).U32(16).Rect(0, 0, 10, 10).Rect(1, 2, 3, 4);
    const auto clipBytes = clip.Bytes();
    auto c = ParseExtSelectClipRgn(AsRecord(clipBytes));
    ASSERT_TRUE(c) << c.error().message;
    ASSERT_TRUE(c->hasRegion);
    EXPECT_EQ(c->region.rects, (std::vector<RectL>{{1, 2, 3, 4}}));
    auto reset = Rec(EMR_EXTSELECTCLIPRGN).U32(0).U32(5).Bytes();
    EXPECT_FALSE(ParseExtSelectClipRgn(AsRecord(reset))->hasRegion);
    Rec fill(EMR_FILLRGN);
    fill.Rect(0, 0, 1, 1).U32(32).U32(7).U32(32).U32(1).U32(0).U32(0).Rect(0, 0, 1, 1);
    const auto fillBytes = fill.Bytes();
    auto f = ParseRegionPaint(AsRecord(fillBytes));
    ASSERT_TRUE(f) << f.error().message;
    EXPECT_EQ(f->ihBrush, 7u);

    auto comment = Rec(EMR_GDICOMMENT).U32(8).U32(EMR_COMMENT_EMFPLUS).U32(0).Bytes();
    auto m = ParseComment(AsRecord(comment));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->kind, EMR_COMMENT_EMFPLUS);

    Rec grad(EMR_GRADIENTFILL);
    grad.Rect(0, 0, 9, 9).U32(2).U32(1).U32(0);
    grad.I32(0).I32(0).U16(0).U16(0).U16(0).U16(0).I32(9).I32(9).U16(0xFF00).U16(0).U16(0).U16(0);
    grad.U32(0).U32(1);
    const auto gradBytes = grad.Bytes();
    auto g = ParseGradientFill(AsRecord(gradBytes));
    ASSERT_TRUE(g) << g.error().message;
    EXPECT_EQ(g->indexes, (std::vector<uint32_t>{0, 1}));

    auto eof = Rec(EMR_EOF).U32(2).U32(16).U32(0x010203).U32(0x040506).U32(28).Bytes();
    auto e = ParseEof(AsRecord(eof));
    ASSERT_TRUE(e) << e.error().message;
    EXPECT_EQ(e->palette, (std::vector<uint32_t>{0x010203, 0x040506}));
}

// ---- typed accessors: damaged records -------------------------------------------------------

struct BadRecordCase {
    const char* name;
    std::vector<uint8_t> bytes;
};

std::vector<BadRecordCase> BadRecords() {
    std::vector<BadRecordCase> v = {
        {"too short for its fields", Rec(EMR_MOVETOEX).I32(1).Bytes()},
        {"poly count wraps 32-bit size",
         Rec(EMR_POLYLINE16).Rect(0, 0, 0, 0).U32(0x40000001).I16(1).I16(1).Bytes()},
        {"poly count huge",
         Rec(EMR_POLYGON).Rect(0, 0, 0, 0).U32(0xFFFFFFFF).I32(1).I32(1).Bytes()},
        {"polypoly polygon count huge",
         Rec(EMR_POLYPOLYGON).Rect(0, 0, 0, 0).U32(0x40000000).U32(1).U32(1).I32(0).I32(0).Bytes()},
        {"polypoly counts do not add up", Rec(EMR_POLYPOLYLINE16)
                                              .Rect(0, 0, 0, 0)
                                              .U32(2)
                                              .U32(2)
                                              .U32(1)
                                              .U32(5)
                                              .I16(0)
                                              .I16(0)
                                              .I16(1)
                                              .I16(1)
                                              .Bytes()},
        {"polypoly counts overflow 32 bits", Rec(EMR_POLYPOLYLINE16)
                                                 .Rect(0, 0, 0, 0)
                                                 .U32(2)
                                                 .U32(2)
                                                 .U32(0xFFFFFFFF)
                                                 .U32(3)
                                                 .I16(0)
                                                 .I16(0)
                                                 .I16(1)
                                                 .I16(1)
                                                 .Bytes()},
        {"polydraw types missing", Rec(EMR_POLYDRAW).Rect(0, 0, 0, 0).U32(1).I32(0).I32(0).Bytes()},
        {"text chars huge",
         TextRecord(EMR_EXTTEXTOUTW, 0x80000001, 76, 0, 0).U16('a').Pad4().Bytes()},
        {"text offset past the end",
         TextRecord(EMR_EXTTEXTOUTW, 1, 0xFFFFFFFE, 0, 0).U16('a').Pad4().Bytes()},
        {"null string offset", TextRecord(EMR_EXTTEXTOUTW, 2, 0, 0, 0).U16('a').U16('b').Bytes()},
        {"dx past the end", TextRecord(EMR_EXTTEXTOUTW, 1, 76, 0, 80).U16('a').Pad4().Bytes()},
        {"dx offset wraps",
         TextRecord(EMR_EXTTEXTOUTW, 1, 76, 0, 0xFFFFFFFC).U16('a').Pad4().I32(1).Bytes()},
        {"pdy dx too short",
         TextRecord(EMR_EXTTEXTOUTW, 1, 76, ETO_PDY, 80).U16('a').Pad4().I32(1).Bytes()},
        {"text record ends in EmrText",
         Rec(EMR_EXTTEXTOUTW).Rect(0, 0, 0, 0).U32(1).F32(0).F32(0).I32(0).Bytes()},
        {"small text chars huge", Rec(EMR_SMALLTEXTOUT)
                                      .I32(0)
                                      .I32(0)
                                      .U32(0x7FFFFFFF)
                                      .U32(ETO_NO_RECT)
                                      .U32(1)
                                      .F32(0)
                                      .F32(0)
                                      .U16('a')
                                      .Pad4()
                                      .Bytes()},
        {"poly text count huge", Rec(EMR_POLYTEXTOUTW)
                                     .Rect(0, 0, 0, 0)
                                     .U32(1)
                                     .F32(0)
                                     .F32(0)
                                     .U32(0x10000000)
                                     .Zeros(40)
                                     .Bytes()},
        {"font too short", Rec(EMR_EXTCREATEFONTINDIRECTW).U32(1).Zeros(40).Bytes()},
        {"ext pen style entries huge", Rec(EMR_EXTCREATEPEN)
                                           .U32(1)
                                           .U32(0)
                                           .U32(0)
                                           .U32(0)
                                           .U32(0)
                                           .U32(0)
                                           .U32(1)
                                           .U32(0)
                                           .U32(0)
                                           .U32(0)
                                           .U32(0x3FFFFFFF)
                                           .Bytes()},
        {"ext pen bitmap past the end", Rec(EMR_EXTCREATEPEN)
                                            .U32(1)
                                            .U32(52)
                                            .U32(40)
                                            .U32(0)
                                            .U32(0)
                                            .U32(0)
                                            .U32(1)
                                            .U32(BS_DIBPATTERNPT)
                                            .U32(0)
                                            .U32(0)
                                            .U32(0)
                                            .Bytes()},
        {"pattern brush bitmap into fixed fields", Rec(EMR_CREATEDIBPATTERNBRUSHPT)
                                                       .U32(1)
                                                       .U32(0)
                                                       .U32(8)
                                                       .U32(40)
                                                       .U32(0)
                                                       .U32(0)
                                                       .Zeros(40)
                                                       .Bytes()},
        {"palette entries huge",
         Rec(EMR_CREATEPALETTE).U32(1).U16(0x300).U16(0xFFFF).U32(0).Bytes()},
        {"stretchdibits bmi offset wraps", Rec(EMR_STRETCHDIBITS)
                                               .Zeros(40)
                                               .U32(0xFFFFFFF0)
                                               .U32(0x20)
                                               .U32(80)
                                               .U32(0)
                                               .Zeros(16)
                                               .Bytes()},
        {"stretchdibits bits size wraps",
         [] {
             auto b = StretchDIBits(Dib8(2, 2, 256), 8, 8);
             PatchU32(b, 60, 0xFFFFFFF8);
             return b;
         }()},
        {"dib width huge", StretchDIBits(Dib8(0x7FFFFFFF, 0x7FFFFFFF, 256), 8, 8)},
        {"dib height INT_MIN", StretchDIBits(Dib8(2, int32_t(0x80000000), 256), 8, 8)},
        {"dib bits short", StretchDIBits(Dib8(4, 4, 256), 8, 8)},
        {"dib header size huge",
         [] {
             auto bmi = Dib8(2, 2, 256);
             PatchU32(bmi, 0, 0x40000028);
             return StretchDIBits(bmi, 8, 8);
         }()},
        {"dib bit count 7",
         [] {
             auto bmi = Dib8(2, 2, 256);
             PatchU16(bmi, 14, 7);
             return StretchDIBits(bmi, 8, 8);
         }()},
        {"blt too short", Rec(EMR_STRETCHBLT).Zeros(96).Bytes()},
        {"setdibits scan lines beyond bits",
         [] {
             Rec r(EMR_SETDIBITSTODEVICE);
             auto bmi = Dib8(2, 2, 256);
             r.Rect(0, 0, 1, 1).I32(0).I32(0).I32(0).I32(0).I32(2).I32(2);
             r.U32(76).U32(uint32_t(bmi.size())).U32(uint32_t(76 + bmi.size())).U32(8);
             r.U32(0).U32(0).U32(100);
             for (uint8_t b : bmi)
                 r.U8(b);
             r.Zeros(8);
             return r.Bytes();
         }()},
        {"region count huge", Rec(EMR_EXTSELECTCLIPRGN)
                                  .U32(48)
                                  .U32(5)
                                  .U32(32)
                                  .U32(1)
                                  .U32(0x10000000)
                                  .U32(16)
                                  .Rect(0, 0, 1, 1)
                                  .Rect(0, 0, 1, 1)
                                  .Bytes()},
        {"region size past the end",
         Rec(EMR_EXTSELECTCLIPRGN).U32(0xFFFFFFF0).U32(5).Zeros(32).Bytes()},
        {"region data shorter than its header",
         Rec(EMR_PAINTRGN).Rect(0, 0, 1, 1).U32(8).Zeros(8).Bytes()},
        {"comment size huge", Rec(EMR_GDICOMMENT).U32(0xFFFFFFF8).U32(0).Bytes()},
        {"gradient vertex count huge",
         Rec(EMR_GRADIENTFILL).Rect(0, 0, 0, 0).U32(0x20000000).U32(0).U32(0).Zeros(16).Bytes()},
        {"gradient index out of range", Rec(EMR_GRADIENTFILL)
                                            .Rect(0, 0, 0, 0)
                                            .U32(1)
                                            .U32(1)
                                            .U32(0)
                                            .Zeros(16)
                                            .U32(0)
                                            .U32(5)
                                            .Bytes()},
        {"gradient mode unknown",
         Rec(EMR_GRADIENTFILL).Rect(0, 0, 0, 0).U32(0).U32(0).U32(9).Bytes()},
        {"eof palette past the end", Rec(EMR_EOF).U32(0x40000000).U32(16).U32(20).Bytes()},
        {"header record without signature", Rec(EMR_HEADER).Zeros(80).Bytes()},
    };
    return v;
}

TEST(EmfAccessors, DamagedRecordsYieldErrors) {
    for (const auto& tc : BadRecords()) {
        SCOPED_TRACE(tc.name);
        // Exactly sized, so that AddressSanitizer catches any over-read.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[tc.bytes.size()]);
        std::memcpy(exact.get(), tc.bytes.data(), tc.bytes.size());
        EmfRecord r;
        r.type = LoadU32(exact.get());
        r.offset = 1000;
        r.data = std::span<const uint8_t>(exact.get(), tc.bytes.size());
        auto e = CheckRecord(r);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->offset, 1000u);
        EXPECT_NE(e->message.find("offset 1000"), std::string::npos) << e->message;
        // And inside a metafile: the reader frames it; the accessor refuses it.
        auto file = MakeEmf({tc.bytes});
        auto c = ReadEmf(file);
        ASSERT_TRUE(c.headerOk);
        ASSERT_GE(c.records.size(), 2u);
        EXPECT_TRUE(CheckRecord(c.records[1]));
    }
}

TEST(EmfAccessors, WrongTypesAreRefused) {
    auto bk = Rec(EMR_SETBKMODE).U32(1).Bytes();
    auto r = AsRecord(bk);
    EXPECT_FALSE(ParsePoint(r));
    EXPECT_FALSE(ParseExtTextOut(r));
    EXPECT_FALSE(ParsePoly(r));
    EXPECT_FALSE(ParseBlt(r));
    EXPECT_FALSE(ParseObjectIndex(r));
    EXPECT_FALSE(ParseHeader(r));
    EXPECT_NE(ParsePoint(r).error().message.find("EMR_SETBKMODE"), std::string::npos);
    EXPECT_TRUE(ParseU32Param(r));
}

TEST(EmfAccessors, ObjectIndexValidity) {
    EmfHeader h;
    h.handles = 4;
    EXPECT_FALSE(ObjectIndexValid(h, 0, true));
    EXPECT_TRUE(ObjectIndexValid(h, 3, false));
    EXPECT_FALSE(ObjectIndexValid(h, 4, false));
    EXPECT_TRUE(ObjectIndexValid(h, BLACK_PEN, true));
    EXPECT_FALSE(ObjectIndexValid(h, BLACK_PEN, false));
    EXPECT_FALSE(ObjectIndexValid(h, 0x89000001, true));
}

}  // namespace
}  // namespace cvp::emf
