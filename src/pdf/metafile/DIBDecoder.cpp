/*
 * Decodes an uncompressed DIB into RGB or gray samples plus an optional alpha plane, cropped to a
 * requested rectangle. DecodeDIB first validates the format and size, clamps the rectangle and
 * checks the pixel budget before allocating. It then reads each pixel according to its bit depth
 * and applies the requested alpha handling. Finally it collapses the samples to one byte per pixel
 * when every pixel is gray. TChannel turns one bit-field mask into a 0 to 255 channel value.
 */
#include "pdf/metafile/DIBDecoder.h"

#include <algorithm>
#include <bit>

#include "emf/EmfRecordTypes.h"
#include "pdf/document/EPDFError.h"

namespace cvp::pdf {

namespace {

// TChannel scales a mask's bits to 0..255 with rounding. The 5-bit mask 0x7C00 has shift 10 and
// max 31, so field value 16 gives (16 x 255 + 15) / 31 = 132, and 31 gives 255. A zero mask always
// yields 0.
struct TChannel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;
    explicit TChannel(uint32_t m) : mask(m) {
        if (m) {
            shift = std::countr_zero(m);
            max = m >> shift;
        }
    }
    uint8_t operator()(uint32_t v) const {
        if (!max)
            return 0;
        return uint8_t((uint64_t((v & mask) >> shift) * 255 + max / 2) / max);
    }
};

}  // namespace

TDIBImage DecodeDIB(const emf::EmfDib& dib, const TDIBRequest& req) {
    using namespace emf;
    const int bpp = dib.bitCount;
    bool bitfields = dib.compression == BI_BITFIELDS;
    bool supported = (dib.compression == BI_RGB &&
                      (bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32)) ||
                     (bitfields && (bpp == 16 || bpp == 32));
    if (!supported)
        throw EPDFError("Unsupported bitmap format");
    if (dib.width <= 0 || dib.height == 0)
        throw EPDFError("Empty bitmap");
    const uint64_t width = uint64_t(dib.width);
    // A negative height marks a top-down bitmap, and only its magnitude counts as the height.
    const uint64_t height = dib.height < 0 ? uint64_t(-int64_t(dib.height)) : uint64_t(dib.height);
    const uint64_t rows = req.Rows ? std::min<uint64_t>(req.Rows, height) : height;
    // Rows are padded to four bytes. For example, 3 pixels at 24 bits need 72 bits, which round up
    // to 96, so the row is 12 bytes.
    const uint64_t stride = (width * uint64_t(bpp) + 31) / 32 * 4;
    // Dividing the size by the stride, instead of multiplying stride by rows, keeps the check free
    // of overflow.
    if (dib.bits.size() / stride < rows)
        throw EPDFError("Bitmap data is truncated");

    auto clampTo = [](int64_t v, uint64_t hi) {
        return uint64_t(std::clamp<int64_t>(v, 0, int64_t(hi)));
    };
    // The requested rectangle is clamped into the bitmap, and a negative Width or Height reaches
    // the far edge.
    uint64_t x0 = clampTo(req.X, width), y0 = clampTo(req.Y, rows);
    uint64_t x1 = req.Width < 0 ? width : clampTo(int64_t(req.X) + req.Width, width);
    uint64_t y1 = req.Height < 0 ? rows : clampTo(int64_t(req.Y) + req.Height, rows);
    if (x1 <= x0 || y1 <= y0)
        throw EPDFError("Empty bitmap");
    uint64_t outW = x1 - x0, outH = y1 - y0;
    // This check comes before the samples are allocated, so an oversized request fails without
    // allocating.
    if (outW * outH > req.MaxPixels)
        throw EPDFError("Bitmap is too large");

    // Without BI_BITFIELDS the masks default to the 5-5-5 layout for 16-bit pixels and to 8-8-8
    // for 32-bit pixels.
    uint32_t m16[3] = {0x7C00, 0x03E0, 0x001F};
    uint32_t m32[3] = {0xFF0000, 0xFF00, 0xFF};
    const uint32_t* masks = bitfields ? dib.masks : (bpp == 16 ? m16 : m32);
    TChannel red(masks[0]), green(masks[1]), blue(masks[2]);
    // Premultiplied alpha is honoured only for 32-bit pixels; other depths get no per-pixel alpha.
    bool wantPremultiplied = req.Alpha == daPremultiplied && bpp == 32;

    TDIBImage out;
    out.Width = int(outW);
    out.Height = int(outH);
    out.Samples.resize(outW * outH * 3);
    std::string alpha;
    bool anyAlpha = req.ConstantAlpha != 255;
    // Every pixel starts at ConstantAlpha, and the plane is kept only if some pixel ends up not
    // fully opaque.
    if (wantPremultiplied || req.Alpha == daTransparentKey || anyAlpha)
        alpha.assign(outW * outH, char(req.ConstantAlpha));
    const uint32_t key = req.KeyColor & 0xFFFFFF;

    uint8_t* dst = reinterpret_cast<uint8_t*>(out.Samples.data());
    size_t at = 0;
    for (uint64_t y = y0; y < y1; ++y) {
        // Bottom-up bitmaps store the last of the present rows first.
        uint64_t fileRow = dib.topDown ? y : rows - 1 - y;
        const uint8_t* row = dib.bits.data() + fileRow * stride;
        for (uint64_t x = x0; x < x1; ++x, ++at) {
            uint32_t rgb = 0;  // 0x00RRGGBB
            uint32_t a = 255;
            switch (bpp) {
                case 1:
                case 4:
                case 8: {
                    uint64_t bit = x * uint64_t(bpp);
                    // Pixels are packed from the high bits. At 4 bits, x = 3 is bit 12, which is
                    // byte 1 shifted by 8 - 4 - 4 = 0, i.e. the low nibble. An index beyond the
                    // colour table gives black.
                    uint32_t index = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                    rgb = index < dib.colors.size() ? dib.colors[index] & 0xFFFFFF : 0;
                    break;
                }
                case 16: {
                    uint32_t v = row[x * 2] | (uint32_t(row[x * 2 + 1]) << 8);
                    rgb = (uint32_t(red(v)) << 16) | (uint32_t(green(v)) << 8) | blue(v);
                    break;
                }
                case 24: {
                    const uint8_t* p = row + x * 3;
                    rgb = (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
                    break;
                }
                case 32: {
                    const uint8_t* p = row + x * 4;
                    uint32_t v = p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                                 (uint32_t(p[3]) << 24);
                    rgb = (uint32_t(red(v)) << 16) | (uint32_t(green(v)) << 8) | blue(v);
                    // The top byte is read as alpha whatever the masks say.
                    a = p[3];
                    break;
                }
            }
            uint8_t r = uint8_t(rgb >> 16), g = uint8_t(rgb >> 8), b = uint8_t(rgb);
            if (wantPremultiplied) {
                if (a > 0 && a < 255) {
                    // This undoes premultiplication, capped at 255: r = 64 with a = 128 becomes
                    // 127. Pixels with alpha 0 or 255 keep their values.
                    r = uint8_t(std::min<uint32_t>(255, r * 255u / a));
                    g = uint8_t(std::min<uint32_t>(255, g * 255u / a));
                    b = uint8_t(std::min<uint32_t>(255, b * 255u / a));
                }
                // Pixel alpha is scaled by ConstantAlpha, so 128 under a ConstantAlpha of 128
                // becomes 64.
                alpha[at] = char(a * req.ConstantAlpha / 255);
                anyAlpha = anyAlpha || alpha[at] != char(255);
            } else if (req.Alpha == daTransparentKey) {
                // A COLORREF holds red in its low byte, so the colour is rebuilt in that order
                // before it is compared with the key.
                uint32_t colorref = r | (uint32_t(g) << 8) | (uint32_t(b) << 16);
                if (colorref == key) {
                    alpha[at] = 0;
                    anyAlpha = true;
                }
            }
            dst[at * 3] = r;
            dst[at * 3 + 1] = g;
            dst[at * 3 + 2] = b;
        }
    }
    if (anyAlpha)
        out.Alpha = std::move(alpha);

    bool gray = true;
    // The image counts as gray only if every written pixel has equal channels. The compaction
    // below writes each byte at or before the position it reads from, so working in place is
    // sound.
    for (size_t i = 0; i < at && gray; ++i)
        gray = dst[i * 3] == dst[i * 3 + 1] && dst[i * 3] == dst[i * 3 + 2];
    if (gray) {
        for (size_t i = 0; i < at; ++i)
            dst[i] = dst[i * 3];
        out.Samples.resize(at);
        out.Gray = true;
    }
    return out;
}

}  // namespace cvp::pdf
