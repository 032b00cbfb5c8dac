// The typed record accessors on well-formed and damaged records.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "emf/EmfTestUtil.h"

namespace cvp::emf {
namespace {

using test::AsRecord;
using test::Dib8;
using test::MakeEmf;
using test::Rec;
using test::StretchDIBits;
using test::TextRecord;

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

    // A JPEG needs no colour table, whatever its colour count says.
    auto jpegInfo = Dib8(2, 2, 0, 0xFF000000);
    PatchU16(jpegInfo, 14, 0);
    PatchU32(jpegInfo, 16, BI_JPEG);
    rec = StretchDIBits(jpegInfo, 8, 8);
    dib = ParseDib(ParseStretchDIBits(AsRecord(rec))->source);
    ASSERT_TRUE(dib) << dib.error().message;
    EXPECT_TRUE(dib->colors.empty());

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

}  // namespace
}  // namespace cvp::emf
