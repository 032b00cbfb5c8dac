#include "emf/EmfRecords.h"

#include "emf/EmfRecordParsing.h"

namespace cvp::emf {

using namespace detail;

// ---- objects --------------------------------------------------------------------------

EmfResult<EmrExtCreateFontIndirectW> ParseExtCreateFontIndirectW(const EmfRecord& r) {
    if (r.type != EMR_EXTCREATEFONTINDIRECTW)
        return WrongType(r, "ParseExtCreateFontIndirectW");
    if (auto e = NeedSize(r, 12 + LOGFONTW_SIZE))
        return *e;
    LeCursor c(r.data, 8);
    EmrExtCreateFontIndirectW v;
    v.ihFont = c.U32();
    LogFontW& f = v.logFont;
    f.height = c.I32();
    f.width = c.I32();
    f.escapement = c.I32();
    f.orientation = c.I32();
    f.weight = c.I32();
    f.italic = c.U8();
    f.underline = c.U8();
    f.strikeOut = c.U8();
    f.charSet = c.U8();
    f.outPrecision = c.U8();
    f.clipPrecision = c.U8();
    f.quality = c.U8();
    f.pitchAndFamily = c.U8();
    f.faceName = ReadFixedUtf16(c, 32);
    // A LogFontExDv only when elw is longer than a LogFontPanose (MS-EMF
    // 2.3.7.8); shorter extra bytes are ignored.
    const size_t elw = r.size() - 12;
    if (elw > LOGFONTPANOSE_SIZE && elw >= LOGFONTEX_SIZE) {
        v.extended = true;
        v.fullName = ReadFixedUtf16(c, 64);
        v.style = ReadFixedUtf16(c, 32);
        v.script = ReadFixedUtf16(c, 32);
        if (elw >= LOGFONTEX_SIZE + 8) {
            const uint32_t signature = c.U32();
            const uint32_t axes = c.U32();
            if (signature == DESIGNVECTOR_SIGNATURE && axes <= 16 &&
                ArrayFits(c.offset(), axes, 4, r.size())) {
                for (uint32_t i = 0; i < axes; ++i)
                    v.designVector.push_back(c.I32());
            }
        }
    }
    if (!c.ok())
        return Fail(r, "the record ends inside its logical font");
    return v;
}

EmfResult<EmrCreatePen> ParseCreatePen(const EmfRecord& r) {
    if (r.type != EMR_CREATEPEN)
        return WrongType(r, "ParseCreatePen");
    if (auto e = NeedSize(r, 28))
        return *e;
    LeCursor c(r.data, 8);
    EmrCreatePen v;
    v.ihPen = c.U32();
    v.style = c.U32();
    v.width = ReadPointL(c);
    v.color = c.U32();
    return v;
}

EmfResult<EmrExtCreatePen> ParseExtCreatePen(const EmfRecord& r) {
    if (r.type != EMR_EXTCREATEPEN)
        return WrongType(r, "ParseExtCreatePen");
    if (auto e = NeedSize(r, 52))
        return *e;
    LeCursor c(r.data, 8);
    EmrExtCreatePen v;
    v.ihPen = c.U32();
    const uint32_t offBmi = c.U32();
    const uint32_t cbBmi = c.U32();
    const uint32_t offBits = c.U32();
    const uint32_t cbBits = c.U32();
    v.style = c.U32();
    v.width = c.U32();
    v.brushStyle = c.U32();
    v.color = c.U32();
    v.hatch = c.U32();
    const uint32_t entries = c.U32();
    if (!ArrayFits(52, entries, 4, r.size()))
        return Fail(r, std::to_string(entries) + " pen style entries do not fit in the record's " +
                           std::to_string(r.size()) + " bytes");
    v.styleEntries.reserve(entries);
    for (uint32_t i = 0; i < entries; ++i)
        v.styleEntries.push_back(c.U32());
    auto dib = DibRefAt(r, 52, DIB_RGB_COLORS, offBmi, cbBmi, offBits, cbBits);
    if (!dib)
        return dib.error();
    v.pattern = *dib;
    return v;
}

EmfResult<EmrCreateBrushIndirect> ParseCreateBrushIndirect(const EmfRecord& r) {
    if (r.type != EMR_CREATEBRUSHINDIRECT)
        return WrongType(r, "ParseCreateBrushIndirect");
    if (auto e = NeedSize(r, 24))
        return *e;
    LeCursor c(r.data, 8);
    EmrCreateBrushIndirect v;
    v.ihBrush = c.U32();
    v.style = c.U32();
    v.color = c.U32();
    v.hatch = c.U32();
    return v;
}

EmfResult<EmrCreatePatternBrush> ParseCreatePatternBrush(const EmfRecord& r) {
    if (!TypeIn(r.type, {EMR_CREATEMONOBRUSH, EMR_CREATEDIBPATTERNBRUSHPT}))
        return WrongType(r, "ParseCreatePatternBrush");
    if (auto e = NeedSize(r, 32))
        return *e;
    LeCursor c(r.data, 8);
    EmrCreatePatternBrush v;
    v.ihBrush = c.U32();
    const uint32_t usage = c.U32();
    const uint32_t offBmi = c.U32();
    const uint32_t cbBmi = c.U32();
    const uint32_t offBits = c.U32();
    const uint32_t cbBits = c.U32();
    auto dib = DibRefAt(r, 32, usage, offBmi, cbBmi, offBits, cbBits);
    if (!dib)
        return dib.error();
    v.pattern = *dib;
    return v;
}

EmfResult<EmrCreatePalette> ParseCreatePalette(const EmfRecord& r) {
    if (r.type != EMR_CREATEPALETTE)
        return WrongType(r, "ParseCreatePalette");
    if (auto e = NeedSize(r, 16))
        return *e;
    LeCursor c(r.data, 8);
    EmrCreatePalette v;
    v.ihPal = c.U32();
    v.version = c.U16();
    const uint16_t count = c.U16();
    if (!ArrayFits(16, count, 4, r.size()))
        return Fail(r, std::to_string(count) + " palette entries do not fit in the record's " +
                           std::to_string(r.size()) + " bytes");
    v.entries.reserve(count);
    for (uint16_t i = 0; i < count; ++i)
        v.entries.push_back(c.U32());
    return v;
}

}  // namespace cvp::emf
