#include "emf/EmfReader.h"
#include "emf/EmfRecords.h"

#include "emf/EmfRecordParsing.h"

namespace cvp::emf {

using namespace detail;

// ---- dispatch ----------------------------------------------------------------------------------

namespace {

template <class T>
std::optional<EmfError> ErrorOf(const EmfResult<T>& result) {
    if (result)
        return std::nullopt;
    return result.error();
}

std::optional<EmfError> CheckDib(const EmfRecord& r, const EmfDibRef& ref, uint32_t scanLines) {
    if (ref.empty())
        return std::nullopt;
    auto dib = ParseDib(ref, scanLines);
    if (dib)
        return std::nullopt;
    return Fail(r, dib.error().message);
}

}  // namespace

std::optional<EmfError> CheckRecord(const EmfRecord& r) {
    using L = RecordLayout;
    switch (RecordLayoutOf(r.type)) {
        case L::Header:
            return ErrorOf(ParseHeader(r));
        case L::Eof:
            return ErrorOf(ParseEof(r));
        case L::U32Param:
            return ErrorOf(ParseU32Param(r));
        case L::ObjectIndex:
            return ErrorOf(ParseObjectIndex(r));
        case L::RestoreDC:
            return ErrorOf(ParseRestoreDC(r));
        case L::Point:
            return ErrorOf(ParsePoint(r));
        case L::Size:
            return ErrorOf(ParseSize(r));
        case L::ScaleExt:
            return ErrorOf(ParseScaleExt(r));
        case L::Rect:
            return ErrorOf(ParseRect(r));
        case L::RoundRect:
            return ErrorOf(ParseRoundRect(r));
        case L::Arc:
            return ErrorOf(ParseArc(r));
        case L::AngleArc:
            return ErrorOf(ParseAngleArc(r));
        case L::SetPixelV:
            return ErrorOf(ParseSetPixelV(r));
        case L::Transform:
            return ErrorOf(ParseTransform(r));
        case L::Poly:
            return ErrorOf(ParsePoly(r));
        case L::PolyPoly:
            return ErrorOf(ParsePolyPoly(r));
        case L::PolyDraw:
            return ErrorOf(ParsePolyDraw(r));
        case L::ExtCreateFontIndirectW:
            return ErrorOf(ParseExtCreateFontIndirectW(r));
        case L::CreatePen:
            return ErrorOf(ParseCreatePen(r));
        case L::ExtCreatePen: {
            auto v = ParseExtCreatePen(r);
            if (!v)
                return v.error();
            return CheckDib(r, v->pattern, 0);
        }
        case L::CreateBrushIndirect:
            return ErrorOf(ParseCreateBrushIndirect(r));
        case L::CreatePatternBrush: {
            auto v = ParseCreatePatternBrush(r);
            if (!v)
                return v.error();
            return CheckDib(r, v->pattern, 0);
        }
        case L::CreatePalette:
            return ErrorOf(ParseCreatePalette(r));
        case L::ExtTextOut:
            return ErrorOf(ParseExtTextOut(r));
        case L::PolyTextOut:
            return ErrorOf(ParsePolyTextOut(r));
        case L::SmallTextOut:
            return ErrorOf(ParseSmallTextOut(r));
        case L::Blt: {
            auto v = ParseBlt(r);
            if (!v)
                return v.error();
            return CheckDib(r, v->source, 0);
        }
        case L::StretchDIBits: {
            auto v = ParseStretchDIBits(r);
            if (!v)
                return v.error();
            return CheckDib(r, v->source, 0);
        }
        case L::SetDIBitsToDevice: {
            auto v = ParseSetDIBitsToDevice(r);
            if (!v)
                return v.error();
            return CheckDib(r, v->source, v->scans);
        }
        case L::ExtSelectClipRgn:
            return ErrorOf(ParseExtSelectClipRgn(r));
        case L::RegionPaint:
            return ErrorOf(ParseRegionPaint(r));
        case L::Comment:
            return ErrorOf(ParseComment(r));
        case L::GradientFill:
            return ErrorOf(ParseGradientFill(r));
        case L::Unknown:
        case L::Other:
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace cvp::emf
