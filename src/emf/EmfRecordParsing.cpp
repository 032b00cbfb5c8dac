#include "emf/EmfRecordParsing.h"

#include <algorithm>

namespace cvp::emf::detail {

std::string TypeLabel(uint32_t type) {
    if (const char* name = RecordTypeName(type))
        return std::string("EMR_") + name;
    return "record type " + std::to_string(type);
}

namespace {

std::string RecordLabel(const EmfRecord& r) {
    return TypeLabel(r.type) + " record at offset " + std::to_string(r.offset);
}

}  // namespace

EmfError Fail(const EmfRecord& r, const std::string& what) {
    return EmfError{r.offset, RecordLabel(r) + ": " + what};
}

bool TypeIn(uint32_t type, std::initializer_list<uint32_t> types) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

EmfError WrongType(const EmfRecord& r, const char* accessor) {
    return Fail(r, std::string("not a record type that ") + accessor + " reads");
}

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

}  // namespace cvp::emf::detail
