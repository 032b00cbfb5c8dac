#include "emf/EmfRecords.h"

#include <algorithm>

#include "emf/EmfRecordParsing.h"

namespace cvp::emf {

using namespace detail;

// ---- simple records --------------------------------------------------------------

EmfResult<uint32_t> ParseU32Param(const EmfRecord& r) {
    if (!TypeIn(
            r.type,
            {EMR_SETMAPMODE,        EMR_SETBKMODE,      EMR_SETPOLYFILLMODE, EMR_SETROP2,
             EMR_SETSTRETCHBLTMODE, EMR_SETTEXTALIGN,   EMR_SETTEXTCOLOR,    EMR_SETBKCOLOR,
             EMR_SETARCDIRECTION,   EMR_SETMITERLIMIT,  EMR_SETICMMODE,      EMR_SETLAYOUT,
             EMR_SETMAPPERFLAGS,    EMR_SELECTCLIPPATH, EMR_SELECTOBJECT,    EMR_DELETEOBJECT,
             EMR_SELECTPALETTE,     EMR_RESTOREDC,      EMR_SETCOLORSPACE,   EMR_DELETECOLORSPACE}))
        return WrongType(r, "ParseU32Param");
    if (auto e = NeedSize(r, 12))
        return *e;
    return LoadU32(r.data.data() + 8);
}

EmfResult<uint32_t> ParseObjectIndex(const EmfRecord& r) {
    if (!TypeIn(r.type, {EMR_SELECTOBJECT, EMR_DELETEOBJECT, EMR_SELECTPALETTE}))
        return WrongType(r, "ParseObjectIndex");
    return ParseU32Param(r);
}

EmfResult<int32_t> ParseRestoreDC(const EmfRecord& r) {
    if (r.type != EMR_RESTOREDC)
        return WrongType(r, "ParseRestoreDC");
    auto v = ParseU32Param(r);
    if (!v)
        return v.error();
    return int32_t(*v);
}

bool ObjectIndexValid(const EmfHeader& header, uint32_t index, bool allowStock) {
    if (index & STOCK_OBJECT_FLAG)
        return allowStock && index <= DC_PEN;
    return index >= 1 && index < header.handles;
}

EmfResult<PointL> ParsePoint(const EmfRecord& r) {
    if (!TypeIn(r.type, {EMR_MOVETOEX, EMR_LINETO, EMR_SETWINDOWORGEX, EMR_SETVIEWPORTORGEX,
                         EMR_SETBRUSHORGEX, EMR_OFFSETCLIPRGN}))
        return WrongType(r, "ParsePoint");
    if (auto e = NeedSize(r, 16))
        return *e;
    LeCursor c(r.data, 8);
    return ReadPointL(c);
}

EmfResult<SizeL> ParseSize(const EmfRecord& r) {
    if (!TypeIn(r.type, {EMR_SETWINDOWEXTEX, EMR_SETVIEWPORTEXTEX}))
        return WrongType(r, "ParseSize");
    if (auto e = NeedSize(r, 16))
        return *e;
    LeCursor c(r.data, 8);
    return ReadSizeL(c);
}

EmfResult<EmrScaleExt> ParseScaleExt(const EmfRecord& r) {
    if (!TypeIn(r.type, {EMR_SCALEVIEWPORTEXTEX, EMR_SCALEWINDOWEXTEX}))
        return WrongType(r, "ParseScaleExt");
    if (auto e = NeedSize(r, 24))
        return *e;
    LeCursor c(r.data, 8);
    EmrScaleExt s;
    s.xNum = c.I32();
    s.xDenom = c.I32();
    s.yNum = c.I32();
    s.yDenom = c.I32();
    return s;
}

EmfResult<RectL> ParseRect(const EmfRecord& r) {
    if (!TypeIn(r.type, {EMR_RECTANGLE, EMR_ELLIPSE, EMR_INTERSECTCLIPRECT, EMR_EXCLUDECLIPRECT,
                         EMR_FILLPATH, EMR_STROKEANDFILLPATH, EMR_STROKEPATH}))
        return WrongType(r, "ParseRect");
    if (auto e = NeedSize(r, 24))
        return *e;
    LeCursor c(r.data, 8);
    return ReadRectL(c);
}

EmfResult<EmrRoundRect> ParseRoundRect(const EmfRecord& r) {
    if (r.type != EMR_ROUNDRECT)
        return WrongType(r, "ParseRoundRect");
    if (auto e = NeedSize(r, 32))
        return *e;
    LeCursor c(r.data, 8);
    EmrRoundRect v;
    v.box = ReadRectL(c);
    v.corner = ReadSizeL(c);
    return v;
}

EmfResult<EmrArc> ParseArc(const EmfRecord& r) {
    if (!TypeIn(r.type, {EMR_ARC, EMR_ARCTO, EMR_CHORD, EMR_PIE}))
        return WrongType(r, "ParseArc");
    if (auto e = NeedSize(r, 40))
        return *e;
    LeCursor c(r.data, 8);
    EmrArc v;
    v.box = ReadRectL(c);
    v.start = ReadPointL(c);
    v.end = ReadPointL(c);
    return v;
}

EmfResult<EmrAngleArc> ParseAngleArc(const EmfRecord& r) {
    if (r.type != EMR_ANGLEARC)
        return WrongType(r, "ParseAngleArc");
    if (auto e = NeedSize(r, 28))
        return *e;
    LeCursor c(r.data, 8);
    EmrAngleArc v;
    v.center = ReadPointL(c);
    v.radius = c.U32();
    v.startAngle = c.F32();
    v.sweepAngle = c.F32();
    return v;
}

EmfResult<EmrSetPixelV> ParseSetPixelV(const EmfRecord& r) {
    if (r.type != EMR_SETPIXELV)
        return WrongType(r, "ParseSetPixelV");
    if (auto e = NeedSize(r, 20))
        return *e;
    LeCursor c(r.data, 8);
    EmrSetPixelV v;
    v.pixel = ReadPointL(c);
    v.color = c.U32();
    return v;
}

EmfResult<EmrTransform> ParseTransform(const EmfRecord& r) {
    if (!TypeIn(r.type, {EMR_SETWORLDTRANSFORM, EMR_MODIFYWORLDTRANSFORM}))
        return WrongType(r, "ParseTransform");
    const bool modify = r.type == EMR_MODIFYWORLDTRANSFORM;
    if (auto e = NeedSize(r, modify ? 36 : 32))
        return *e;
    LeCursor c(r.data, 8);
    EmrTransform v;
    v.xform = ReadXForm(c);
    v.mode = modify ? c.U32() : MWT_SET;
    return v;
}

// ---- poly records ------------------------------------------------------------------

EmfResult<EmrPoly> ParsePoly(const EmfRecord& r) {
    bool small;
    if (TypeIn(r.type,
               {EMR_POLYBEZIER, EMR_POLYGON, EMR_POLYLINE, EMR_POLYBEZIERTO, EMR_POLYLINETO}))
        small = false;
    else if (TypeIn(r.type, {EMR_POLYBEZIER16, EMR_POLYGON16, EMR_POLYLINE16, EMR_POLYBEZIERTO16,
                             EMR_POLYLINETO16}))
        small = true;
    else
        return WrongType(r, "ParsePoly");
    if (auto e = NeedSize(r, 28))
        return *e;
    LeCursor c(r.data, 8);
    EmrPoly v;
    v.bounds = ReadRectL(c);
    const uint32_t count = c.U32();
    if (!ArrayFits(28, count, small ? 4 : 8, r.size()))
        return Fail(r, std::to_string(count) + " points do not fit in the record's " +
                           std::to_string(r.size()) + " bytes");
    v.points = ReadPoints(r, 28, count, small);
    return v;
}

EmfResult<EmrPolyPoly> ParsePolyPoly(const EmfRecord& r) {
    bool small;
    if (TypeIn(r.type, {EMR_POLYPOLYLINE, EMR_POLYPOLYGON}))
        small = false;
    else if (TypeIn(r.type, {EMR_POLYPOLYLINE16, EMR_POLYPOLYGON16}))
        small = true;
    else
        return WrongType(r, "ParsePolyPoly");
    if (auto e = NeedSize(r, 32))
        return *e;
    LeCursor c(r.data, 8);
    EmrPolyPoly v;
    v.bounds = ReadRectL(c);
    const uint32_t polys = c.U32();
    const uint32_t count = c.U32();
    if (!ArrayFits(32, polys, 4, r.size()))
        return Fail(r, "the counts of " + std::to_string(polys) +
                           " polygons do not fit in the record's " + std::to_string(r.size()) +
                           " bytes");
    const uint64_t pointsAt = 32 + uint64_t(polys) * 4;
    if (!ArrayFits(pointsAt, count, small ? 4 : 8, r.size()))
        return Fail(r, std::to_string(count) + " points do not fit in the record's " +
                           std::to_string(r.size()) + " bytes");
    v.counts.reserve(polys);
    uint64_t sum = 0;
    for (uint32_t i = 0; i < polys; ++i) {
        uint32_t n = c.U32();
        sum += n;
        v.counts.push_back(n);
    }
    if (sum != count)
        return Fail(r, "the polygons' point counts add up to " + std::to_string(sum) +
                           ", not the " + std::to_string(count) + " points given");
    v.points = ReadPoints(r, size_t(pointsAt), count, small);
    return v;
}

EmfResult<EmrPolyDraw> ParsePolyDraw(const EmfRecord& r) {
    bool small;
    if (r.type == EMR_POLYDRAW)
        small = false;
    else if (r.type == EMR_POLYDRAW16)
        small = true;
    else
        return WrongType(r, "ParsePolyDraw");
    if (auto e = NeedSize(r, 28))
        return *e;
    LeCursor c(r.data, 8);
    EmrPolyDraw v;
    v.bounds = ReadRectL(c);
    const uint32_t count = c.U32();
    // count points, then count type bytes.
    if (!ArrayFits(28, count, small ? 5 : 9, r.size()))
        return Fail(r, std::to_string(count) +
                           " points and their types do not fit in the record's " +
                           std::to_string(r.size()) + " bytes");
    v.points = ReadPoints(r, 28, count, small);
    const size_t typesAt = 28 + size_t(count) * (small ? 4 : 8);
    auto types = r.data.subspan(typesAt, count);
    v.types.assign(types.begin(), types.end());
    return v;
}

EmfResult<EmrGradientFill> ParseGradientFill(const EmfRecord& r) {
    if (r.type != EMR_GRADIENTFILL)
        return WrongType(r, "ParseGradientFill");
    if (auto e = NeedSize(r, 36))
        return *e;
    LeCursor c(r.data, 8);
    EmrGradientFill v;
    v.bounds = ReadRectL(c);
    const uint32_t nVer = c.U32();
    const uint32_t nTri = c.U32();
    v.mode = c.U32();
    if (v.mode > 2)
        return Fail(r, "the gradient mode " + std::to_string(v.mode) + " is unknown");
    const uint32_t perObject = v.mode == 2 ? 3 : 2;
    if (!ArrayFits(36, nVer, 16, r.size()))
        return Fail(r, std::to_string(nVer) + " vertices do not fit in the record's " +
                           std::to_string(r.size()) + " bytes");
    const uint64_t objectsAt = 36 + uint64_t(nVer) * 16;
    if (!ArrayFits(objectsAt, nTri, uint64_t(perObject) * 4, r.size()))
        return Fail(r, std::to_string(nTri) + " gradient shapes do not fit in the record's " +
                           std::to_string(r.size()) + " bytes");
    v.vertices.reserve(nVer);
    for (uint32_t i = 0; i < nVer; ++i) {
        EmfTriVertex t;
        t.x = c.I32();
        t.y = c.I32();
        t.red = c.U16();
        t.green = c.U16();
        t.blue = c.U16();
        t.alpha = c.U16();
        v.vertices.push_back(t);
    }
    v.indexes.reserve(size_t(nTri) * perObject);
    for (uint64_t i = 0; i < uint64_t(nTri) * perObject; ++i) {
        uint32_t index = c.U32();
        if (index >= nVer)
            return Fail(r, "a gradient shape names vertex " + std::to_string(index) + " of " +
                               std::to_string(nVer));
        v.indexes.push_back(index);
    }
    return v;
}

}  // namespace cvp::emf
