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
    switch (r.type) {
        case EMR_HEADER:
            return ErrorOf(ParseHeader(r));
        case EMR_EOF:
            return ErrorOf(ParseEof(r));
        case EMR_SETMAPMODE:
        case EMR_SETBKMODE:
        case EMR_SETPOLYFILLMODE:
        case EMR_SETROP2:
        case EMR_SETSTRETCHBLTMODE:
        case EMR_SETTEXTALIGN:
        case EMR_SETTEXTCOLOR:
        case EMR_SETBKCOLOR:
        case EMR_SETARCDIRECTION:
        case EMR_SETMITERLIMIT:
        case EMR_SETICMMODE:
        case EMR_SETLAYOUT:
        case EMR_SETMAPPERFLAGS:
        case EMR_SELECTCLIPPATH:
        case EMR_SETCOLORSPACE:
        case EMR_DELETECOLORSPACE:
            return ErrorOf(ParseU32Param(r));
        case EMR_SELECTOBJECT:
        case EMR_DELETEOBJECT:
        case EMR_SELECTPALETTE:
            return ErrorOf(ParseObjectIndex(r));
        case EMR_RESTOREDC:
            return ErrorOf(ParseRestoreDC(r));
        case EMR_MOVETOEX:
        case EMR_LINETO:
        case EMR_SETWINDOWORGEX:
        case EMR_SETVIEWPORTORGEX:
        case EMR_SETBRUSHORGEX:
        case EMR_OFFSETCLIPRGN:
            return ErrorOf(ParsePoint(r));
        case EMR_SETWINDOWEXTEX:
        case EMR_SETVIEWPORTEXTEX:
            return ErrorOf(ParseSize(r));
        case EMR_SCALEVIEWPORTEXTEX:
        case EMR_SCALEWINDOWEXTEX:
            return ErrorOf(ParseScaleExt(r));
        case EMR_RECTANGLE:
        case EMR_ELLIPSE:
        case EMR_INTERSECTCLIPRECT:
        case EMR_EXCLUDECLIPRECT:
        case EMR_FILLPATH:
        case EMR_STROKEANDFILLPATH:
        case EMR_STROKEPATH:
            return ErrorOf(ParseRect(r));
        case EMR_ROUNDRECT:
            return ErrorOf(ParseRoundRect(r));
        case EMR_ARC:
        case EMR_ARCTO:
        case EMR_CHORD:
        case EMR_PIE:
            return ErrorOf(ParseArc(r));
        case EMR_ANGLEARC:
            return ErrorOf(ParseAngleArc(r));
        case EMR_SETPIXELV:
            return ErrorOf(ParseSetPixelV(r));
        case EMR_SETWORLDTRANSFORM:
        case EMR_MODIFYWORLDTRANSFORM:
            return ErrorOf(ParseTransform(r));
        case EMR_POLYBEZIER:
        case EMR_POLYGON:
        case EMR_POLYLINE:
        case EMR_POLYBEZIERTO:
        case EMR_POLYLINETO:
        case EMR_POLYBEZIER16:
        case EMR_POLYGON16:
        case EMR_POLYLINE16:
        case EMR_POLYBEZIERTO16:
        case EMR_POLYLINETO16:
            return ErrorOf(ParsePoly(r));
        case EMR_POLYPOLYLINE:
        case EMR_POLYPOLYGON:
        case EMR_POLYPOLYLINE16:
        case EMR_POLYPOLYGON16:
            return ErrorOf(ParsePolyPoly(r));
        case EMR_POLYDRAW:
        case EMR_POLYDRAW16:
            return ErrorOf(ParsePolyDraw(r));
        case EMR_EXTCREATEFONTINDIRECTW:
            return ErrorOf(ParseExtCreateFontIndirectW(r));
        case EMR_CREATEPEN:
            return ErrorOf(ParseCreatePen(r));
        case EMR_EXTCREATEPEN: {
            auto v = ParseExtCreatePen(r);
            if (!v)
                return v.error();
            return CheckDib(r, v->pattern, 0);
        }
        case EMR_CREATEBRUSHINDIRECT:
            return ErrorOf(ParseCreateBrushIndirect(r));
        case EMR_CREATEMONOBRUSH:
        case EMR_CREATEDIBPATTERNBRUSHPT: {
            auto v = ParseCreatePatternBrush(r);
            if (!v)
                return v.error();
            return CheckDib(r, v->pattern, 0);
        }
        case EMR_CREATEPALETTE:
            return ErrorOf(ParseCreatePalette(r));
        case EMR_EXTTEXTOUTW:
        case EMR_EXTTEXTOUTA:
            return ErrorOf(ParseExtTextOut(r));
        case EMR_POLYTEXTOUTW:
        case EMR_POLYTEXTOUTA:
            return ErrorOf(ParsePolyTextOut(r));
        case EMR_SMALLTEXTOUT:
            return ErrorOf(ParseSmallTextOut(r));
        case EMR_BITBLT:
        case EMR_STRETCHBLT:
        case EMR_ALPHABLEND:
        case EMR_TRANSPARENTBLT: {
            auto v = ParseBlt(r);
            if (!v)
                return v.error();
            return CheckDib(r, v->source, 0);
        }
        case EMR_STRETCHDIBITS: {
            auto v = ParseStretchDIBits(r);
            if (!v)
                return v.error();
            return CheckDib(r, v->source, 0);
        }
        case EMR_SETDIBITSTODEVICE: {
            auto v = ParseSetDIBitsToDevice(r);
            if (!v)
                return v.error();
            return CheckDib(r, v->source, v->scans);
        }
        case EMR_EXTSELECTCLIPRGN:
            return ErrorOf(ParseExtSelectClipRgn(r));
        case EMR_FILLRGN:
        case EMR_FRAMERGN:
        case EMR_INVERTRGN:
        case EMR_PAINTRGN:
            return ErrorOf(ParseRegionPaint(r));
        case EMR_GDICOMMENT:
            return ErrorOf(ParseComment(r));
        case EMR_GRADIENTFILL:
            return ErrorOf(ParseGradientFill(r));
        default:
            return std::nullopt;
    }
}

}  // namespace cvp::emf
