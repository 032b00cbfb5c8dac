#include "emf/EmfRecords.h"

#include <algorithm>

#include "emf/EmfRecordParsing.h"

namespace cvp::emf {

using namespace detail;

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
    const bool palette = d.bitCount >= 1 && d.bitCount <= 8;  // wanted <= 256 then
    LeCursor t(ref.info, tableAt);
    d.colors.reserve(palette ? wanted : present);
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
    if (palette)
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

}  // namespace cvp::emf
