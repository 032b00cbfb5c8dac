// The page recorder writes MS-EMF records with the exact layouts the format
// gives; checked byte by byte where it matters and through the reader.

#include <gtest/gtest.h>

#include <algorithm>

#include "emf/EmfRecorder.h"
#include "emf/EmfTestUtil.h"

namespace cvp::emf {
namespace {

using test::AsRecord;

constexpr EmfReferenceDevice kLetter300{300, 300, 2550, 3300};

std::vector<uint32_t> Types(const EmfContents& c) {
    std::vector<uint32_t> t;
    for (const auto& r : c.records)
        t.push_back(r.type);
    return t;
}

uint32_t U32At(const std::vector<uint8_t>& b, size_t off) {
    return LoadU32(b.data() + off);
}
int32_t I32At(const std::vector<uint8_t>& b, size_t off) {
    return int32_t(LoadU32(b.data() + off));
}

EmfFont Mono(int em) {
    EmfFont f;
    f.faceName = u"Liberation Mono";
    f.emHeightPx = em;
    return f;
}

TEST(EmfRecorder, EmptyRecordingIsAValidMetafile) {
    EmfRecorder rec(kLetter300, 2550, 3300);
    auto bytes = rec.Finish();
    ASSERT_GE(bytes.size(), 108u + 20u);
    EXPECT_EQ(bytes.size() % 4, 0u);
    // Header layout.
    EXPECT_EQ(U32At(bytes, 0), EMR_HEADER);
    EXPECT_EQ(U32At(bytes, 4), 108u);
    // Nothing drawn: the empty bounds (0,0)-(-1,-1).
    EXPECT_EQ(I32At(bytes, 8), 0);
    EXPECT_EQ(I32At(bytes, 12), 0);
    EXPECT_EQ(I32At(bytes, 16), -1);
    EXPECT_EQ(I32At(bytes, 20), -1);
    EXPECT_EQ(U32At(bytes, 40), 0x464D4520u);  // " EMF"
    EXPECT_EQ(bytes[40], ' ');
    EXPECT_EQ(bytes[41], 'E');
    EXPECT_EQ(U32At(bytes, 44), 0x10000u);
    EXPECT_EQ(U32At(bytes, 48), bytes.size());

    auto c = ReadEmf(bytes);
    ASSERT_TRUE(c.headerOk);
    EXPECT_FALSE(c.error);
    EXPECT_TRUE(c.warnings.empty()) << c.warnings[0].message;
    EXPECT_TRUE(c.sawEof);
    EXPECT_EQ(c.header.records, c.records.size());
    EXPECT_EQ(c.header.handles, 1);  // only index 0, the metafile's own
    EXPECT_EQ(c.records.back().type, EMR_EOF);
    // Some readers need 92 bytes after the header; the padding changes nothing.
    EXPECT_GE(bytes.size() - 108, 92u);
    for (size_t i = 1; i + 1 < c.records.size(); ++i)
        EXPECT_TRUE(c.records[i].type == EMR_SAVEDC || c.records[i].type == EMR_RESTOREDC);
}

TEST(EmfRecorder, HeaderDescribesPageAndReferenceDevice) {
    EmfRecorder rec(kLetter300, 2480, 3508);  // A4 page on a Letter-sized device
    rec.MoveTo(10, 20);
    rec.LineTo(110, 20);
    auto bytes = rec.Finish();
    auto c = ReadEmf(bytes);
    ASSERT_TRUE(c.headerOk);
    const EmfHeader& h = c.header;
    EXPECT_EQ(h.size, 108u);
    // Frame: the page in 0.01 mm, inclusive: 2480 px at 300 dpi = 209.97 mm.
    EXPECT_EQ(h.frame, (RectL{0, 0, 20997 - 1, 29701 - 1}));
    EXPECT_EQ(h.device, (SizeL{2550, 3300}));
    EXPECT_EQ(h.millimeters, (SizeL{216, 279}));
    ASSERT_TRUE(h.hasExtension1);
    ASSERT_TRUE(h.hasExtension2);
    EXPECT_EQ(h.micrometers, (SizeL{215900, 279400}));
    EXPECT_EQ(h.openGL, 0u);
    EXPECT_EQ(h.pixelFormatSize, 0u);
    EXPECT_EQ(h.descriptionChars, 0u);
    EXPECT_EQ(h.version, EMF_VERSION);
    EXPECT_EQ(h.bytes, bytes.size());
    EXPECT_EQ(h.records, c.records.size());
    EXPECT_EQ(h.palEntries, 0u);
    // Bounds: the line, inclusive, with the default one-pixel pen.
    EXPECT_EQ(h.bounds, (RectL{10, 20, 110, 20}));
}

TEST(EmfRecorder, DeviceSizeFallsBackToThePage) {
    EmfRecorder rec(EmfReferenceDevice{600, 600, 0, 0}, 4800, 6000);
    const auto finished1 = rec.Finish();
    auto c = ReadEmf(finished1);
    EXPECT_EQ(c.header.device, (SizeL{4800, 6000}));
    EXPECT_EQ(c.header.millimeters, (SizeL{203, 254}));
    EXPECT_EQ(c.header.frame, (RectL{0, 0, 20319, 25399}));
}

TEST(EmfRecorder, StateRecords) {
    EmfRecorder rec(kLetter300, 2550, 3300);
    rec.SetBkModeTransparent();
    rec.SetTextAlignTopLeft();
    rec.SetTextColor(Rgb(0x12, 0x34, 0x56));
    auto bytes = rec.Finish();
    auto c = ReadEmf(bytes);
    ASSERT_GE(c.records.size(), 5u);
    EXPECT_EQ(c.records[1].type, EMR_SETBKMODE);
    EXPECT_EQ(c.records[1].size(), 12u);
    EXPECT_EQ(*ParseU32Param(c.records[1]), BKMODE_TRANSPARENT);
    EXPECT_EQ(c.records[2].type, EMR_SETTEXTALIGN);
    EXPECT_EQ(*ParseU32Param(c.records[2]), 0u);  // TA_TOP | TA_LEFT | TA_NOUPDATECP
    EXPECT_EQ(c.records[3].type, EMR_SETTEXTCOLOR);
    EXPECT_EQ(*ParseU32Param(c.records[3]), 0x00563412u);
}

TEST(EmfRecorder, FontRecordLayout) {
    EmfRecorder rec(kLetter300, 2550, 3300);
    EmfFont f = Mono(50);
    f.weight = 700;
    f.italic = true;
    f.underline = true;
    f.strikeOut = true;
    f.pitchAndFamily = 0x31;
    rec.SelectFont(f);
    auto bytes = rec.Finish();
    auto c = ReadEmf(bytes);
    ASSERT_GE(c.records.size(), 3u);
    const EmfRecord& r = c.records[1];
    ASSERT_EQ(r.type, EMR_EXTCREATEFONTINDIRECTW);
    // ihFont + a LogFontPanose-sized elw, read as a LogFont.
    EXPECT_EQ(r.size(), 12u + 320u);
    auto font = ParseExtCreateFontIndirectW(r);
    ASSERT_TRUE(font) << font.error().message;
    EXPECT_EQ(font->ihFont, 1u);
    EXPECT_FALSE(font->extended);
    EXPECT_EQ(font->logFont.height, -50);
    EXPECT_EQ(font->logFont.width, 0);
    EXPECT_EQ(font->logFont.weight, 700);
    EXPECT_EQ(font->logFont.italic, 1);
    EXPECT_EQ(font->logFont.underline, 1);
    EXPECT_EQ(font->logFont.strikeOut, 1);
    EXPECT_EQ(font->logFont.charSet, DEFAULT_CHARSET);
    EXPECT_EQ(font->logFont.outPrecision, OUT_TT_PRECIS);
    EXPECT_EQ(font->logFont.quality, DEFAULT_QUALITY);
    EXPECT_EQ(font->logFont.pitchAndFamily, 0x31);
    EXPECT_EQ(font->logFont.faceName, u"Liberation Mono");
    // Face name field: 32 units, NUL-padded.
    const size_t face = r.offset + 12 + 28;
    EXPECT_EQ(LoadU16(bytes.data() + face), u'L');
    EXPECT_EQ(LoadU16(bytes.data() + face + 2 * 15), 0);
    // Then it is selected.
    EXPECT_EQ(c.records[2].type, EMR_SELECTOBJECT);
    EXPECT_EQ(*ParseObjectIndex(c.records[2]), 1u);
}

TEST(EmfRecorder, LongFaceNamesAreCutTo31Units) {
    EmfRecorder rec(kLetter300, 2550, 3300);
    EmfFont f = Mono(40);
    f.faceName = std::u16string(40, u'x');
    rec.SelectFont(f);
    const auto finished2 = rec.Finish();
    auto c = ReadEmf(finished2);
    auto font = ParseExtCreateFontIndirectW(c.records[1]);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->logFont.faceName, std::u16string(31, u'x'));

    // A surrogate pair is not split at the cut.
    f.faceName = std::u16string(30, u'y') + u"\U0001F600" + u"zz";
    rec.SelectFont(f);
    const auto finished3 = rec.Finish();
    c = ReadEmf(finished3);
    font = ParseExtCreateFontIndirectW(c.records[1]);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->logFont.faceName, std::u16string(30, u'y'));
}

TEST(EmfRecorder, TextRecordLayout) {
    EmfRecorder rec(kLetter300, 2550, 3300);
    rec.SelectFont(Mono(40));
    const std::u16string text = u"Ab\u00e9";  // odd length: the string is padded
    rec.TextOut(300, 400, text, {24, 25, 26});
    auto bytes = rec.Finish();
    auto c = ReadEmf(bytes);
    const EmfRecord* t = nullptr;
    for (const auto& r : c.records)
        if (r.type == EMR_EXTTEXTOUTW)
            t = &r;
    ASSERT_NE(t, nullptr);
    // 76 fixed bytes, 3 units padded to 8 bytes, 3 advances.
    EXPECT_EQ(t->size(), 76u + 8u + 12u);
    const size_t o = t->offset;
    EXPECT_EQ(U32At(bytes, o + 24), GM_COMPATIBLE);
    EXPECT_EQ(I32At(bytes, o + 36), 300);  // ptlReference
    EXPECT_EQ(I32At(bytes, o + 40), 400);
    EXPECT_EQ(U32At(bytes, o + 44), 3u);            // nChars
    EXPECT_EQ(U32At(bytes, o + 48), 76u);           // offString
    EXPECT_EQ(U32At(bytes, o + 52), 0u);            // fOptions
    EXPECT_EQ(U32At(bytes, o + 72), 84u);           // offDx
    EXPECT_EQ(LoadU16(bytes.data() + o + 82), 0u);  // padding unit

    auto v = ParseExtTextOut(*t);
    ASSERT_TRUE(v) << v.error().message;
    EXPECT_EQ(v->text.Utf16(), text);
    EXPECT_EQ(v->text.dx, (std::vector<int32_t>{24, 25, 26}));
    EXPECT_EQ(v->text.reference, (PointL{300, 400}));
    EXPECT_TRUE(v->text.hasRect);
    EXPECT_EQ(v->graphicsMode, GM_COMPATIBLE);
    EXPECT_NEAR(v->exScale, 2540.0f / 300, 1e-4);
    // Bounds: 75 px across, the cell (1.25 em = 50 px) down.
    EXPECT_EQ(v->bounds, (RectL{300, 400, 374, 449}));
    EXPECT_EQ(c.header.bounds, v->bounds);
}

TEST(EmfRecorder, TextWithEvenLengthAndMissingAdvances) {
    EmfRecorder rec(kLetter300, 2550, 3300);
    rec.SelectFont(Mono(40));
    rec.TextOut(0, 0, u"abcd", {10, 11});  // missing advances repeat the last
    rec.TextOut(0, 100, u"", {});          // nothing to draw: no record
    const auto finished4 = rec.Finish();
    auto c = ReadEmf(finished4);
    int texts = 0;
    for (const auto& r : c.records) {
        if (r.type != EMR_EXTTEXTOUTW)
            continue;
        ++texts;
        EXPECT_EQ(r.size(), 76u + 8u + 16u);
        auto v = ParseExtTextOut(r);
        ASSERT_TRUE(v);
        EXPECT_EQ(v->text.Utf16(), u"abcd");
        EXPECT_EQ(v->text.dx, (std::vector<int32_t>{10, 11, 11, 11}));
    }
    EXPECT_EQ(texts, 1);
}

TEST(EmfRecorder, FontsAndPensAreReplacedAndDeleted) {
    EmfRecorder rec(kLetter300, 2550, 3300);
    rec.SelectFont(Mono(40));
    rec.SelectFont(Mono(40));  // the same font again: nothing written
    EmfFont bold = Mono(40);
    bold.weight = 700;
    rec.SelectFont(bold);
    rec.SelectPen(EmfPenStyle::Solid, 2, Rgb(0, 0, 0));
    rec.SelectPen(EmfPenStyle::Solid, 2, Rgb(0, 0, 0));
    rec.SelectPen(EmfPenStyle::Dash, 1, Rgb(255, 0, 0));
    const auto finished5 = rec.Finish();
    auto c = ReadEmf(finished5);
    ASSERT_FALSE(c.error);
    const std::vector<uint32_t> expected = {EMR_HEADER,
                                            EMR_EXTCREATEFONTINDIRECTW,
                                            EMR_SELECTOBJECT,  // font 1
                                            EMR_EXTCREATEFONTINDIRECTW,
                                            EMR_SELECTOBJECT,
                                            EMR_DELETEOBJECT,  // font 2, delete 1
                                            EMR_CREATEPEN,
                                            EMR_SELECTOBJECT,  // pen in 1
                                            EMR_CREATEPEN,
                                            EMR_SELECTOBJECT,
                                            EMR_DELETEOBJECT,  // pen in 3, delete 1
                                            EMR_SELECTOBJECT,
                                            EMR_DELETEOBJECT,  // stock font, delete 2
                                            EMR_SELECTOBJECT,
                                            EMR_DELETEOBJECT,  // stock pen, delete 3
                                            EMR_EOF};
    ASSERT_EQ(Types(c), expected);
    auto idx = [&](size_t i) { return *ParseU32Param(c.records[i]); };
    EXPECT_EQ(ParseExtCreateFontIndirectW(c.records[1])->ihFont, 1u);
    EXPECT_EQ(ParseExtCreateFontIndirectW(c.records[3])->ihFont, 2u);
    EXPECT_EQ(idx(4), 2u);
    EXPECT_EQ(idx(5), 1u);
    auto pen1 = ParseCreatePen(c.records[6]);
    ASSERT_TRUE(pen1);
    EXPECT_EQ(pen1->ihPen, 1u);  // the freed index is reused
    EXPECT_EQ(pen1->style, PS_SOLID);
    EXPECT_EQ(pen1->width, (PointL{2, 0}));
    auto pen2 = ParseCreatePen(c.records[8]);
    EXPECT_EQ(pen2->ihPen, 3u);
    EXPECT_EQ(pen2->style, PS_DASH);
    EXPECT_EQ(pen2->color, 0x0000FFu);
    EXPECT_EQ(idx(10), 1u);
    EXPECT_EQ(idx(11), DEVICE_DEFAULT_FONT);
    EXPECT_EQ(idx(12), 2u);
    EXPECT_EQ(idx(13), BLACK_PEN);
    EXPECT_EQ(idx(14), 3u);
    // nHandles: the highest index used plus one.
    EXPECT_EQ(c.header.handles, 4);
    for (const auto& r : c.records) {
        if (auto i = ParseObjectIndex(r); i && !(*i & STOCK_OBJECT_FLAG)) {
            EXPECT_TRUE(ObjectIndexValid(c.header, *i, false));
        }
    }
}

TEST(EmfRecorder, LinesAndBounds) {
    EmfRecorder rec(kLetter300, 2550, 3300);
    rec.SelectPen(EmfPenStyle::Solid, 5, Rgb(0, 0, 0));
    rec.MoveTo(100, 200);
    rec.LineTo(1000, 200);
    rec.LineTo(1000, 900);
    rec.SelectPen(EmfPenStyle::Null, 1, 0);
    rec.LineTo(2000, 3000);  // an invisible line does not count
    const auto finished6 = rec.Finish();
    auto c = ReadEmf(finished6);
    std::vector<PointL> points;
    for (const auto& r : c.records) {
        if (r.type == EMR_MOVETOEX || r.type == EMR_LINETO) {
            EXPECT_EQ(r.size(), 16u);
            points.push_back(*ParsePoint(r));
        }
    }
    EXPECT_EQ(points, (std::vector<PointL>{{100, 200}, {1000, 200}, {1000, 900}, {2000, 3000}}));
    EXPECT_EQ(c.header.bounds, (RectL{98, 198, 1002, 902}));
}

TEST(EmfRecorder, FillRectDrawsWithoutAnOutlineAndRestoresPenAndBrush) {
    for (bool withPen : {false, true}) {
        SCOPED_TRACE(withPen);
        EmfRecorder rec(kLetter300, 2550, 3300);
        if (withPen)
            rec.SelectPen(EmfPenStyle::Solid, 3, Rgb(0, 0, 0));
        rec.FillRect(100, 200, 160, 300, Rgb(0xFF, 0xFF, 0x00) | 0xAB000000);
        rec.FillRect(500, 500, 500, 600, 0);  // empty: nothing written
        const auto bytes = rec.Finish();
        auto c = ReadEmf(bytes);
        ASSERT_FALSE(c.error);
        EXPECT_TRUE(c.warnings.empty());
        const std::vector<uint32_t> types = Types(c);
        const size_t first =
            size_t(std::find(types.begin(), types.end(), EMR_CREATEBRUSHINDIRECT) - types.begin());
        const std::vector<uint32_t> fill = {
            EMR_CREATEBRUSHINDIRECT, EMR_SELECTOBJECT, EMR_SELECTOBJECT, EMR_RECTANGLE,
            EMR_SELECTOBJECT,        EMR_SELECTOBJECT, EMR_DELETEOBJECT};
        ASSERT_LE(first + fill.size(), types.size());
        EXPECT_EQ(std::vector<uint32_t>(types.begin() + long(first),
                                        types.begin() + long(first + fill.size())),
                  fill);
        auto brush = ParseCreateBrushIndirect(c.records[first]);
        ASSERT_TRUE(brush);
        EXPECT_EQ(brush->style, BS_SOLID);
        EXPECT_EQ(brush->color, 0x0000FFFFu);
        EXPECT_EQ(std::count(types.begin(), types.end(), EMR_RECTANGLE), 1);
        auto idx = [&](size_t i) { return *ParseU32Param(c.records[i]); };
        EXPECT_EQ(idx(first + 1), brush->ihBrush);
        EXPECT_EQ(idx(first + 2), NULL_PEN);
        EXPECT_EQ(*ParseRect(c.records[first + 3]), (RectL{100, 200, 160, 300}));
        EXPECT_EQ(idx(first + 4), withPen ? 1u : BLACK_PEN);
        EXPECT_EQ(idx(first + 5), WHITE_BRUSH);
        EXPECT_EQ(idx(first + 6), brush->ihBrush);
        // Bounds are inclusive; the fill covers up to the pixel before right and bottom.
        EXPECT_EQ(c.header.bounds, (RectL{100, 200, 159, 299}));
    }
}

TEST(EmfRecorder, FinishLeavesTheRecorderEmpty) {
    EmfRecorder rec(kLetter300, 2550, 3300);
    rec.SelectFont(Mono(40));
    rec.TextOut(10, 10, u"one", {20, 20, 20});
    auto first = rec.Finish();
    rec.SelectFont(Mono(40));
    rec.TextOut(10, 10, u"one", {20, 20, 20});
    auto second = rec.Finish();
    EXPECT_EQ(first, second);  // same page, same bytes
    auto empty = rec.Finish();
    auto c = ReadEmf(empty);
    EXPECT_EQ(c.header.bounds, (RectL{0, 0, -1, -1}));
    EXPECT_EQ(c.header.handles, 1);
    EXPECT_EQ(rec.Width(), 2550);
    EXPECT_EQ(rec.Height(), 3300);
}

TEST(EmfRecorder, RecordsAreAlignedAndCountsMatch) {
    EmfRecorder rec(kLetter300, 2550, 3300);
    rec.SetBkModeTransparent();
    rec.SelectFont(Mono(33));
    for (int n = 1; n <= 9; ++n)
        rec.TextOut(0, n * 40, std::u16string(size_t(n), u'q'),
                    std::vector<int32_t>(size_t(n), 20));
    auto bytes = rec.Finish();
    auto c = ReadEmf(bytes);
    ASSERT_FALSE(c.error);
    EXPECT_TRUE(c.warnings.empty());
    EXPECT_TRUE(c.sawEof);
    EXPECT_EQ(c.header.records, c.records.size());
    EXPECT_EQ(c.header.bytes, bytes.size());
    for (const auto& r : c.records) {
        EXPECT_EQ(r.offset % 4, 0u);
        EXPECT_EQ(r.size() % 4, 0u);
        EXPECT_FALSE(CheckRecord(r)) << CheckRecord(r)->message;
    }
    const EmfRecord& eof = c.records.back();
    ASSERT_EQ(eof.type, EMR_EOF);
    EXPECT_EQ(eof.size(), 20u);
    EXPECT_EQ(LoadU32(eof.data.data() + 8), 0u);    // nPalEntries
    EXPECT_EQ(LoadU32(eof.data.data() + 12), 16u);  // offPalEntries
    EXPECT_EQ(LoadU32(eof.data.data() + 16), 20u);  // nSizeLast
}

}  // namespace
}  // namespace cvp::emf
