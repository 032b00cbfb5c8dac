#include "emf/EmfRecords.h"

#include "emf/EmfRecordParsing.h"

namespace cvp::emf {

using namespace detail;

namespace {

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

}  // namespace cvp::emf
