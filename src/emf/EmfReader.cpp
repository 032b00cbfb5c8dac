#include "emf/EmfReader.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "emf/EmfBytes.h"

namespace cvp::emf {
namespace {

constexpr size_t kMaxWarnings = 200;

std::string TypeLabel(uint32_t type) {
    if (const char* name = RecordTypeName(type))
        return std::string("EMR_") + name;
    return "record type " + std::to_string(type);
}

std::string RecordLabel(const EmfRecord& r) {
    return TypeLabel(r.type) + " record at offset " + std::to_string(r.offset);
}

EmfError Fail(const EmfRecord& r, const std::string& what) {
    return EmfError{r.offset, RecordLabel(r) + ": " + what};
}

bool TypeIn(uint32_t type, std::initializer_list<uint32_t> types) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

EmfError WrongType(const EmfRecord& r, const char* accessor) {
    return Fail(r, std::string("not a record type that ") + accessor + " reads");
}

// An error when the record is shorter than its fixed fields.
std::optional<EmfError> NeedSize(const EmfRecord& r, size_t fixed) {
    if (r.size() < fixed)
        return Fail(r, "the record is " + std::to_string(r.size()) + " bytes, fewer than the " +
                           std::to_string(fixed) + " its fields need");
    return std::nullopt;
}

PointL ReadPointL(LeCursor& c) {
    PointL p;
    p.x = c.I32();
    p.y = c.I32();
    return p;
}

SizeL ReadSizeL(LeCursor& c) {
    SizeL s;
    s.cx = c.I32();
    s.cy = c.I32();
    return s;
}

RectL ReadRectL(LeCursor& c) {
    RectL r;
    r.left = c.I32();
    r.top = c.I32();
    r.right = c.I32();
    r.bottom = c.I32();
    return r;
}

XForm ReadXForm(LeCursor& c) {
    XForm x;
    x.m11 = c.F32();
    x.m12 = c.F32();
    x.m21 = c.F32();
    x.m22 = c.F32();
    x.dx = c.F32();
    x.dy = c.F32();
    return x;
}

// count UTF-16 units at the cursor, cut at the first NUL.
std::u16string ReadFixedUtf16(LeCursor& c, size_t count) {
    std::u16string s;
    bool ended = false;
    for (size_t i = 0; i < count; ++i) {
        char16_t u = char16_t(c.U16());
        if (u == 0)
            ended = true;
        if (!ended)
            s.push_back(u);
    }
    return s;
}

// Points at offset: count of them, 8 bytes (PointL) or 4 bytes (PointS) each.
// The caller has checked that they fit.
std::vector<PointL> ReadPoints(const EmfRecord& r, size_t offset, uint32_t count, bool small) {
    std::vector<PointL> points;
    points.reserve(count);
    LeCursor c(r.data, offset);
    for (uint32_t i = 0; i < count; ++i) {
        PointL p;
        if (small) {
            p.x = c.I16();
            p.y = c.I16();
        } else {
            p.x = c.I32();
            p.y = c.I32();
        }
        points.push_back(p);
    }
    return points;
}

// A bitmap given by offsets and sizes inside a record; fixedEnd is where the
// record's fixed fields end (the bitmap must not overlap them).
EmfResult<EmfDibRef> DibRefAt(const EmfRecord& r, size_t fixedEnd, uint32_t usage, uint32_t offBmi,
                              uint32_t cbBmi, uint32_t offBits, uint32_t cbBits) {
    EmfDibRef ref;
    ref.usage = usage;
    if (cbBmi == 0)
        return ref;  // no bitmap
    if (offBmi < fixedEnd || !RangeFits(offBmi, cbBmi, r.size()))
        return Fail(r, "the bitmap header (" + std::to_string(cbBmi) + " bytes at offset " +
                           std::to_string(offBmi) + ") does not lie within the record's " +
                           std::to_string(r.size()) + " bytes");
    ref.info = r.data.subspan(offBmi, cbBmi);
    if (cbBits != 0) {
        if (offBits < fixedEnd || !RangeFits(offBits, cbBits, r.size()))
            return Fail(r, "the bitmap bits (" + std::to_string(cbBits) + " bytes at offset " +
                               std::to_string(offBits) + ") do not lie within the record's " +
                               std::to_string(r.size()) + " bytes");
        ref.bits = r.data.subspan(offBits, cbBits);
    }
    return ref;
}

// The EmrText at offset; strings and spacing arrays must start at or after
// minData (the end of the record's fixed part) when minData is not 0, else
// after this EmrText.
EmfResult<EmfText> ReadEmrText(const EmfRecord& r, LeCursor& c, bool wide, size_t minData) {
    EmfText t;
    t.wide = wide;
    t.reference = ReadPointL(c);
    t.chars = c.U32();
    uint32_t offString = c.U32();
    t.options = c.U32();
    if (!(t.options & ETO_NO_RECT)) {
        t.hasRect = true;
        t.rect = ReadRectL(c);
    }
    uint32_t offDx = c.U32();
    if (!c.ok())
        return Fail(r, "the record ends inside its EmrText");
    if (minData == 0)
        minData = c.offset();
    if (t.chars == 0)
        return t;
    const uint32_t unit = wide ? 2 : 1;
    if (!ArrayFits(offString, t.chars, unit, r.size()))
        return Fail(r, "a text of " + std::to_string(t.chars) + " characters at offset " +
                           std::to_string(offString) + " does not fit in the record's " +
                           std::to_string(r.size()) + " bytes");
    if (offString < minData)
        return Fail(r, "the text offset " + std::to_string(offString) +
                           " points into the record's fixed fields");
    t.string = r.data.subspan(offString, size_t(t.chars) * unit);
    if (offDx != 0) {
        const uint64_t entries = uint64_t(t.chars) * ((t.options & ETO_PDY) ? 2 : 1);
        if (!ArrayFits(offDx, entries, 4, r.size()))
            return Fail(r, "a spacing array of " + std::to_string(entries) + " entries at offset " +
                               std::to_string(offDx) + " does not fit in the record's " +
                               std::to_string(r.size()) + " bytes");
        if (offDx < minData)
            return Fail(r, "the spacing array offset " + std::to_string(offDx) +
                               " points into the record's fixed fields");
        t.dx.reserve(entries);
        LeCursor d(r.data, offDx);
        for (uint64_t i = 0; i < entries; ++i)
            t.dx.push_back(d.I32());
    }
    return t;
}

// RegionData at offset with size bytes (checked to lie within the record).
EmfResult<EmfRegion> ReadRegion(const EmfRecord& r, size_t offset, uint32_t size) {
    constexpr uint32_t kHeader = 32;
    if (size < kHeader)
        return Fail(r, "the region data of " + std::to_string(size) +
                           " bytes is shorter than a region header");
    if (!RangeFits(offset, size, r.size()))
        return Fail(
            r, "the region data of " + std::to_string(size) + " bytes does not fit in the record");
    LeCursor c(r.data.subspan(offset, size));
    c.U32();  // dwSize, 32
    c.U32();  // iType, RDH_RECTANGLES
    uint32_t count = c.U32();
    c.U32();  // nRgnSize
    EmfRegion region;
    region.bounds = ReadRectL(c);
    if (!ArrayFits(kHeader, count, 16, size))
        return Fail(r, "the region's " + std::to_string(count) +
                           " rectangles do not fit in its data of " + std::to_string(size) +
                           " bytes");
    region.rects.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        region.rects.push_back(ReadRectL(c));
    return region;
}

}  // namespace

// ---- header ------------------------------------------------------------------

EmfResult<EmfHeader> ParseHeader(const EmfRecord& r, std::vector<EmfError>* warnings) {
    auto warn = [&](size_t offset, std::string message) {
        if (warnings)
            warnings->push_back(EmfError{offset, std::move(message)});
    };
    if (r.type != EMR_HEADER)
        return WrongType(r, "ParseHeader");
    if (r.size() < EMF_HEADER_SIZE)
        return Fail(r, "the header record is " + std::to_string(r.size()) +
                           " bytes, fewer than the 88 of an EMF header");
    EmfHeader h;
    LeCursor c(r.data, 4);
    h.size = c.U32();
    h.bounds = ReadRectL(c);
    h.frame = ReadRectL(c);
    h.signature = c.U32();
    h.version = c.U32();
    h.bytes = c.U32();
    h.records = c.U32();
    h.handles = c.U16();
    c.U16();  // reserved
    h.descriptionChars = c.U32();
    h.descriptionOffset = c.U32();
    h.palEntries = c.U32();
    h.device = ReadSizeL(c);
    h.millimeters = ReadSizeL(c);
    if (!c.ok())
        return Fail(r, "the header record ends inside its fields");
    if (h.signature != ENHMETA_SIGNATURE)
        return Fail(r, "the header lacks the \" EMF\" signature");

    // The header's fixed part ends where the description starts (if it is
    // inside the record) or at the record's end.
    size_t headerEnd = r.size();
    if (h.descriptionChars != 0) {
        if (h.descriptionOffset >= EMF_HEADER_SIZE &&
            ArrayFits(h.descriptionOffset, h.descriptionChars, 2, r.size())) {
            LeCursor d(r.data, h.descriptionOffset);
            h.description.reserve(h.descriptionChars);
            for (uint32_t i = 0; i < h.descriptionChars; ++i)
                h.description.push_back(char16_t(d.U16()));
            // It is a list of NUL-terminated strings; drop the final NULs.
            while (!h.description.empty() && h.description.back() == u'\0')
                h.description.pop_back();
            headerEnd = h.descriptionOffset;
        } else {
            warn(r.offset + 60, "the header's description (" + std::to_string(h.descriptionChars) +
                                    " characters at offset " + std::to_string(h.descriptionOffset) +
                                    ") does not lie within the header record; it is ignored");
        }
    }
    if (headerEnd >= EMF_HEADER_SIZE_EXT1) {
        h.hasExtension1 = true;
        h.pixelFormatSize = c.U32();
        h.pixelFormatOffset = c.U32();
        h.openGL = c.U32();
        if (h.pixelFormatSize != 0) {
            if (h.pixelFormatOffset >= EMF_HEADER_SIZE_EXT1 &&
                RangeFits(h.pixelFormatOffset, h.pixelFormatSize, r.size()))
                h.pixelFormat = r.data.subspan(h.pixelFormatOffset, h.pixelFormatSize);
            else
                warn(r.offset + 88, "the header's pixel format (" +
                                        std::to_string(h.pixelFormatSize) + " bytes at offset " +
                                        std::to_string(h.pixelFormatOffset) +
                                        ") does not lie within the header record; it is ignored");
        }
    }
    if (headerEnd >= EMF_HEADER_SIZE_EXT2) {
        h.hasExtension2 = true;
        h.micrometers = ReadSizeL(c);
    }
    return h;
}

// ---- enumeration ---------------------------------------------------------------

EmfReader::EmfReader(std::span<const uint8_t> bytes) : bytes_(bytes) {
    auto fail = [&](std::string message) { error_ = EmfError{0, std::move(message)}; };
    if (bytes.size() < 8) {
        fail("the data is " + std::to_string(bytes.size()) +
             " bytes, too short for an enhanced metafile");
        return;
    }
    const uint32_t type = LoadU32(bytes.data());
    const uint32_t size = LoadU32(bytes.data() + 4);
    if (type != EMR_HEADER) {
        fail("not an enhanced metafile: the first record is " + TypeLabel(type) +
             ", not EMR_HEADER");
        return;
    }
    if (size < EMF_HEADER_SIZE) {
        fail("the header record size " + std::to_string(size) +
             " is below the 88 bytes of an EMF header");
        return;
    }
    if (size > bytes.size()) {
        fail("the header record size " + std::to_string(size) + " runs past the end of the data (" +
             std::to_string(bytes.size()) + " bytes)");
        return;
    }
    EmfRecord rec{EMR_HEADER, 0, 0, bytes.subspan(0, size)};
    auto header = ParseHeader(rec, &warnings_);
    if (!header) {
        error_ = header.error();
        return;
    }
    header_ = header.value();
    headerOk_ = true;

    end_ = bytes.size();
    if (header_.bytes > bytes.size())
        Warn(48, "the header gives the size as " + std::to_string(header_.bytes) +
                     " bytes but there are only " + std::to_string(bytes.size()) +
                     "; reading what there is");
    else if (header_.bytes < size)
        Warn(48, "the header gives the size as " + std::to_string(header_.bytes) +
                     " bytes, less than the header itself; reading all " +
                     std::to_string(bytes.size()) + " bytes");
    else
        end_ = header_.bytes;
    headerWarnings_ = warnings_.size();
}

void EmfReader::Warn(size_t offset, std::string message) {
    if (warnings_.size() < kMaxWarnings)
        warnings_.push_back(EmfError{offset, std::move(message)});
    else if (warnings_.size() == kMaxWarnings)
        warnings_.push_back(EmfError{offset, "further warnings are left out"});
}

void EmfReader::Rewind() {
    if (!headerOk_)
        return;
    pos_ = 0;
    index_ = 0;
    done_ = false;
    sawEof_ = false;
    warnedAlignment_ = false;
    error_.reset();
    warnings_.resize(headerWarnings_);
}

bool EmfReader::Next(EmfRecord& out) {
    if (!headerOk_ || done_)
        return false;
    if (pos_ == 0) {
        out = EmfRecord{EMR_HEADER, 0, 0, bytes_.subspan(0, header_.size)};
        pos_ = header_.size;
        index_ = 1;
        return true;
    }
    if (pos_ >= end_) {
        done_ = true;
        Warn(pos_, "the metafile ends after " + std::to_string(index_) +
                       " records without an EMR_EOF record");
        return false;
    }
    const size_t left = end_ - pos_;
    auto damage = [&](std::string message) {
        done_ = true;
        error_ = EmfError{pos_, "record " + std::to_string(index_) + " at offset " +
                                    std::to_string(pos_) + ": " + message};
        return false;
    };
    if (left < 8)
        return damage("the last " + std::to_string(left) + " bytes are too few for a record");
    const uint32_t type = LoadU32(bytes_.data() + pos_);
    const uint32_t size = LoadU32(bytes_.data() + pos_ + 4);
    if (size < 8)
        return damage(TypeLabel(type) + " has size " + std::to_string(size) +
                      ", below the 8 bytes of any record");
    if (size > left)
        return damage(TypeLabel(type) + " of " + std::to_string(size) +
                      " bytes runs past the end of the data (" + std::to_string(left) +
                      " bytes left)");
    if (size % 4 != 0 && !warnedAlignment_) {
        warnedAlignment_ = true;
        Warn(pos_, "record " + std::to_string(index_) + " at offset " + std::to_string(pos_) +
                       " has size " + std::to_string(size) + ", not a multiple of 4");
    }
    if (const uint32_t fixed = FixedRecordSize(type); fixed != 0 && size != fixed)
        Warn(pos_, "record " + std::to_string(index_) + " at offset " + std::to_string(pos_) +
                       " is " + TypeLabel(type) + " of " + std::to_string(size) +
                       " bytes; records of its type have " + std::to_string(fixed));
    if (RecordTypeName(type) == nullptr || type == EMR_HEADER)
        Warn(pos_, "record " + std::to_string(index_) + " at offset " + std::to_string(pos_) +
                       (type == EMR_HEADER ? " is a second EMR_HEADER"
                                           : " has the unknown type " + std::to_string(type)));
    out = EmfRecord{type, pos_, index_, bytes_.subspan(pos_, size)};
    pos_ += size;
    ++index_;
    if (type == EMR_EOF) {
        done_ = true;
        sawEof_ = true;
        if (header_.records != index_)
            Warn(52, "the header counts " + std::to_string(header_.records) +
                         " records but the metafile has " + std::to_string(index_));
    }
    return true;
}

EmfContents ReadEmf(std::span<const uint8_t> bytes) {
    EmfReader reader(bytes);
    EmfContents out;
    out.headerOk = reader.HeaderOk();
    out.header = reader.Header();
    EmfRecord rec;
    while (reader.Next(rec))
        out.records.push_back(rec);
    out.error = reader.Error();
    out.warnings = reader.Warnings();
    out.sawEof = reader.SawEof();
    return out;
}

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

// ---- text --------------------------------------------------------------------------------

std::u16string EmfText::Utf16() const {
    std::u16string s;
    if (wide) {
        s.reserve(string.size() / 2);
        for (size_t i = 0; i + 1 < string.size(); i += 2)
            s.push_back(char16_t(LoadU16(string.data() + i)));
    } else {
        s.assign(string.begin(), string.end());
    }
    return s;
}

std::string EmfText::Bytes() const {
    return std::string(string.begin(), string.end());
}

EmfResult<EmrExtTextOut> ParseExtTextOut(const EmfRecord& r) {
    if (!TypeIn(r.type, {EMR_EXTTEXTOUTW, EMR_EXTTEXTOUTA}))
        return WrongType(r, "ParseExtTextOut");
    if (auto e = NeedSize(r, 36))
        return *e;
    LeCursor c(r.data, 8);
    EmrExtTextOut v;
    v.bounds = ReadRectL(c);
    v.graphicsMode = c.U32();
    v.exScale = c.F32();
    v.eyScale = c.F32();
    auto text = ReadEmrText(r, c, r.type == EMR_EXTTEXTOUTW, 0);
    if (!text)
        return text.error();
    v.text = std::move(text.value());
    return v;
}

EmfResult<EmrPolyTextOut> ParsePolyTextOut(const EmfRecord& r) {
    if (!TypeIn(r.type, {EMR_POLYTEXTOUTW, EMR_POLYTEXTOUTA}))
        return WrongType(r, "ParsePolyTextOut");
    if (auto e = NeedSize(r, 40))
        return *e;
    LeCursor c(r.data, 8);
    EmrPolyTextOut v;
    v.bounds = ReadRectL(c);
    v.graphicsMode = c.U32();
    v.exScale = c.F32();
    v.eyScale = c.F32();
    const uint32_t strings = c.U32();
    // Each EmrText is at least 24 bytes (without its rectangle).
    if (!ArrayFits(40, strings, 24, r.size()))
        return Fail(r, std::to_string(strings) + " text objects do not fit in the record's " +
                           std::to_string(r.size()) + " bytes");
    // The strings follow the whole array: find its end first.
    LeCursor scan(r.data, 40);
    for (uint32_t i = 0; i < strings && scan.ok(); ++i) {
        scan.Skip(16);
        uint32_t options = scan.U32();
        scan.Skip((options & ETO_NO_RECT) ? 4 : 20);
    }
    if (!scan.ok())
        return Fail(r, "the record ends inside its text objects");
    const size_t dataStart = scan.offset();
    v.texts.reserve(strings);
    for (uint32_t i = 0; i < strings; ++i) {
        auto text = ReadEmrText(r, c, r.type == EMR_POLYTEXTOUTW, dataStart);
        if (!text)
            return text.error();
        v.texts.push_back(std::move(text.value()));
    }
    return v;
}

std::u16string EmrSmallTextOut::Utf16() const {
    EmfText t;
    t.wide = wide;
    t.string = string;
    return t.Utf16();
}

EmfResult<EmrSmallTextOut> ParseSmallTextOut(const EmfRecord& r) {
    if (r.type != EMR_SMALLTEXTOUT)
        return WrongType(r, "ParseSmallTextOut");
    if (auto e = NeedSize(r, 36))
        return *e;
    LeCursor c(r.data, 8);
    EmrSmallTextOut v;
    v.reference = ReadPointL(c);
    v.chars = c.U32();
    v.options = c.U32();
    v.graphicsMode = c.U32();
    v.exScale = c.F32();
    v.eyScale = c.F32();
    if (!(v.options & ETO_NO_RECT)) {
        v.hasBounds = true;
        v.bounds = ReadRectL(c);
    }
    if (!c.ok())
        return Fail(r, "the record ends inside its fixed fields");
    v.wide = !(v.options & ETO_SMALL_CHARS);
    const size_t at = c.offset();
    if (!ArrayFits(at, v.chars, v.wide ? 2 : 1, r.size()))
        return Fail(r, "a text of " + std::to_string(v.chars) +
                           " characters does not fit in the record's " + std::to_string(r.size()) +
                           " bytes");
    v.string = r.data.subspan(at, size_t(v.chars) * (v.wide ? 2 : 1));
    return v;
}

// ---- bitmaps -------------------------------------------------------------------------------

EmfResult<EmrBlt> ParseBlt(const EmfRecord& r) {
    if (!TypeIn(r.type, {EMR_BITBLT, EMR_STRETCHBLT, EMR_ALPHABLEND, EMR_TRANSPARENTBLT}))
        return WrongType(r, "ParseBlt");
    const bool stretch = r.type != EMR_BITBLT;
    const size_t fixed = stretch ? 108 : 100;
    if (auto e = NeedSize(r, fixed))
        return *e;
    LeCursor c(r.data, 8);
    EmrBlt v;
    v.bounds = ReadRectL(c);
    v.xDest = c.I32();
    v.yDest = c.I32();
    v.cxDest = c.I32();
    v.cyDest = c.I32();
    v.rop = c.U32();
    v.xSrc = c.I32();
    v.ySrc = c.I32();
    v.xformSrc = ReadXForm(c);
    v.bkColorSrc = c.U32();
    const uint32_t usage = c.U32();
    const uint32_t offBmi = c.U32();
    const uint32_t cbBmi = c.U32();
    const uint32_t offBits = c.U32();
    const uint32_t cbBits = c.U32();
    if (stretch) {
        v.cxSrc = c.I32();
        v.cySrc = c.I32();
    } else {
        v.cxSrc = v.cxDest;
        v.cySrc = v.cyDest;
    }
    auto dib = DibRefAt(r, fixed, usage, offBmi, cbBmi, offBits, cbBits);
    if (!dib)
        return dib.error();
    v.source = *dib;
    return v;
}

EmfResult<EmrStretchDIBits> ParseStretchDIBits(const EmfRecord& r) {
    if (r.type != EMR_STRETCHDIBITS)
        return WrongType(r, "ParseStretchDIBits");
    if (auto e = NeedSize(r, 80))
        return *e;
    LeCursor c(r.data, 8);
    EmrStretchDIBits v;
    v.bounds = ReadRectL(c);
    v.xDest = c.I32();
    v.yDest = c.I32();
    v.xSrc = c.I32();
    v.ySrc = c.I32();
    v.cxSrc = c.I32();
    v.cySrc = c.I32();
    const uint32_t offBmi = c.U32();
    const uint32_t cbBmi = c.U32();
    const uint32_t offBits = c.U32();
    const uint32_t cbBits = c.U32();
    const uint32_t usage = c.U32();
    v.rop = c.U32();
    v.cxDest = c.I32();
    v.cyDest = c.I32();
    auto dib = DibRefAt(r, 80, usage, offBmi, cbBmi, offBits, cbBits);
    if (!dib)
        return dib.error();
    v.source = *dib;
    return v;
}

EmfResult<EmrSetDIBitsToDevice> ParseSetDIBitsToDevice(const EmfRecord& r) {
    if (r.type != EMR_SETDIBITSTODEVICE)
        return WrongType(r, "ParseSetDIBitsToDevice");
    if (auto e = NeedSize(r, 76))
        return *e;
    LeCursor c(r.data, 8);
    EmrSetDIBitsToDevice v;
    v.bounds = ReadRectL(c);
    v.xDest = c.I32();
    v.yDest = c.I32();
    v.xSrc = c.I32();
    v.ySrc = c.I32();
    v.cxSrc = c.I32();
    v.cySrc = c.I32();
    const uint32_t offBmi = c.U32();
    const uint32_t cbBmi = c.U32();
    const uint32_t offBits = c.U32();
    const uint32_t cbBits = c.U32();
    const uint32_t usage = c.U32();
    v.startScan = c.U32();
    v.scans = c.U32();
    auto dib = DibRefAt(r, 76, usage, offBmi, cbBmi, offBits, cbBits);
    if (!dib)
        return dib.error();
    v.source = *dib;
    return v;
}

EmfResult<EmfDib> ParseDib(const EmfDibRef& ref, uint32_t scanLines) {
    auto fail = [](std::string message) { return EmfError{0, "bitmap: " + message}; };
    LeCursor c(ref.info);
    EmfDib d;
    d.headerSize = c.U32();
    if (!c.ok())
        return fail("the bitmap header is missing");
    if (d.headerSize == 12) {
        d.core = true;
        d.width = c.U16();
        d.height = c.U16();
        d.planes = c.U16();
        d.bitCount = c.U16();
    } else if (d.headerSize >= 40) {
        d.width = c.I32();
        d.height = c.I32();
        d.planes = c.U16();
        d.bitCount = c.U16();
        d.compression = c.U32();
        d.sizeImage = c.U32();
        c.I32();  // XPelsPerMeter
        c.I32();  // YPelsPerMeter
        d.colorsUsed = c.U32();
        c.U32();  // ColorImportant
    } else {
        return fail("the header size " + std::to_string(d.headerSize) +
                    " is neither 12 nor at least 40");
    }
    if (d.headerSize > ref.info.size() || !c.ok())
        return fail("the header of " + std::to_string(d.headerSize) +
                    " bytes does not fit in the " + std::to_string(ref.info.size()) +
                    " bytes given");
    switch (d.bitCount) {
        case 0:
            if (d.compression != BI_JPEG && d.compression != BI_PNG)
                return fail("a bit count of 0 needs JPEG or PNG compression");
            break;
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        default:
            return fail("the bit count " + std::to_string(d.bitCount) + " is not a DIB format");
    }
    const int64_t rows64 = d.height < 0 ? -int64_t(d.height) : int64_t(d.height);
    d.topDown = d.height < 0;
    if (d.width <= 0 || rows64 == 0)
        return fail("the size " + std::to_string(d.width) + " x " + std::to_string(d.height) +
                    " holds no pixels");

    // Colour masks.
    size_t tableAt = d.headerSize;
    if (d.compression == BI_BITFIELDS && !d.core) {
        LeCursor m(ref.info, 40);
        if (d.headerSize == 40)
            tableAt += 12;  // the masks follow the header
        d.masks[0] = m.U32();
        d.masks[1] = m.U32();
        d.masks[2] = m.U32();
        if (!m.ok() || tableAt > ref.info.size())
            return fail("the colour masks are missing");
    }
    // Colour table: clrUsed entries, or all 2^bitCount for palette formats.
    // Real files sometimes carry a shorter table than that (only the colours
    // their pixels use): the entries present are read and, for palette
    // formats, the rest are black, so that every pixel value has a colour.
    uint64_t wanted = d.colorsUsed;
    if (d.bitCount >= 1 && d.bitCount <= 8) {
        const uint64_t full = uint64_t(1) << d.bitCount;
        if (wanted == 0 || wanted > full)
            wanted = full;
    }
    const uint32_t entrySize = d.core ? 3 : (ref.usage == DIB_PAL_COLORS ? 2 : 4);
    const uint64_t available =
        tableAt <= ref.info.size() ? (ref.info.size() - tableAt) / entrySize : 0;
    const uint64_t present = std::min(wanted, available);
    LeCursor t(ref.info, tableAt);
    d.colors.reserve(d.bitCount <= 8 ? wanted : present);
    for (uint64_t i = 0; i < present; ++i) {
        if (entrySize == 2) {
            d.colors.push_back(t.U16());
        } else {
            uint32_t b = t.U8(), g = t.U8(), red = t.U8();
            if (entrySize == 4)
                t.U8();
            d.colors.push_back((red << 16) | (g << 8) | b);
        }
    }
    if (d.bitCount >= 1 && d.bitCount <= 8)
        d.colors.resize(wanted, 0);

    d.bits = ref.bits;
    if (d.compression == BI_RGB || d.compression == BI_BITFIELDS) {
        d.stride = (uint64_t(d.width) * d.bitCount + 31) / 32 * 4;
        const uint64_t rows = scanLines != 0 ? uint64_t(scanLines) : uint64_t(rows64);
        uint64_t need = 0;
        if (!CheckedMul(d.stride, rows, need) || need > ref.bits.size())
            return fail("the pixels of " + std::to_string(d.width) + " x " + std::to_string(rows) +
                        " at " + std::to_string(d.bitCount) + " bits need more than the " +
                        std::to_string(ref.bits.size()) + " bytes given");
    } else if (d.compression == BI_RLE8 || d.compression == BI_RLE4 || d.compression == BI_JPEG ||
               d.compression == BI_PNG) {
        if (ref.bits.empty())
            return fail("the compressed pixels are missing");
    } else {
        return fail("the compression " + std::to_string(d.compression) + " is not supported");
    }
    return d;
}

// ---- regions, comments, gradients, EOF -------------------------------------------------------

EmfResult<EmrExtSelectClipRgn> ParseExtSelectClipRgn(const EmfRecord& r) {
    if (r.type != EMR_EXTSELECTCLIPRGN)
        return WrongType(r, "ParseExtSelectClipRgn");
    if (auto e = NeedSize(r, 16))
        return *e;
    LeCursor c(r.data, 8);
    const uint32_t size = c.U32();
    EmrExtSelectClipRgn v;
    v.mode = c.U32();
    if (size == 0)
        return v;
    auto region = ReadRegion(r, 16, size);
    if (!region)
        return region.error();
    v.hasRegion = true;
    v.region = std::move(region.value());
    return v;
}

EmfResult<EmrRegionPaint> ParseRegionPaint(const EmfRecord& r) {
    size_t fixed;
    switch (r.type) {
        case EMR_FILLRGN:
            fixed = 32;
            break;
        case EMR_FRAMERGN:
            fixed = 40;
            break;
        case EMR_INVERTRGN:
        case EMR_PAINTRGN:
            fixed = 28;
            break;
        default:
            return WrongType(r, "ParseRegionPaint");
    }
    if (auto e = NeedSize(r, fixed))
        return *e;
    LeCursor c(r.data, 8);
    EmrRegionPaint v;
    v.bounds = ReadRectL(c);
    const uint32_t size = c.U32();
    if (r.type == EMR_FILLRGN || r.type == EMR_FRAMERGN)
        v.ihBrush = c.U32();
    if (r.type == EMR_FRAMERGN)
        v.frame = ReadSizeL(c);
    auto region = ReadRegion(r, fixed, size);
    if (!region)
        return region.error();
    v.region = std::move(region.value());
    return v;
}

EmfResult<EmrComment> ParseComment(const EmfRecord& r) {
    if (r.type != EMR_GDICOMMENT)
        return WrongType(r, "ParseComment");
    if (auto e = NeedSize(r, 12))
        return *e;
    const uint32_t size = LoadU32(r.data.data() + 8);
    if (!RangeFits(12, size, r.size()))
        return Fail(r, "a comment of " + std::to_string(size) +
                           " bytes does not fit in the record's " + std::to_string(r.size()) +
                           " bytes");
    EmrComment v;
    v.data = r.data.subspan(12, size);
    if (size >= 4)
        v.kind = LoadU32(v.data.data());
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

EmfResult<EmrEof> ParseEof(const EmfRecord& r) {
    if (r.type != EMR_EOF)
        return WrongType(r, "ParseEof");
    if (auto e = NeedSize(r, EMR_EOF_SIZE))
        return *e;
    LeCursor c(r.data, 8);
    const uint32_t entries = c.U32();
    const uint32_t offset = c.U32();
    EmrEof v;
    v.sizeLast = LoadU32(r.data.data() + r.size() - 4);
    if (entries != 0) {
        // The entries lie before the final SizeLast field.
        if (offset < 16 || !ArrayFits(offset, entries, 4, r.size() - 4))
            return Fail(r, std::to_string(entries) + " palette entries at offset " +
                               std::to_string(offset) + " do not fit in the record");
        LeCursor p(r.data, offset);
        v.palette.reserve(entries);
        for (uint32_t i = 0; i < entries; ++i)
            v.palette.push_back(p.U32());
    }
    return v;
}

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
