// The typed record accessors on damaged records: every count, offset and
// size that does not fit yields an error, never a read outside the record.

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
