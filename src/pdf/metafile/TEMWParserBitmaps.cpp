// Bitmap records as image XObjects.
#include <algorithm>
#include <cmath>

#include "emf/EmfRecordTypes.h"
#include "pdf/document/EPDFError.h"
#include "pdf/document/TPDFCanvas.h"
#include "pdf/document/TPDFImages.h"
#include "pdf/metafile/DIBDecoder.h"
#include "pdf/metafile/TEMWParser.h"

namespace cvp::pdf {

using namespace emf;

namespace {

constexpr uint32_t kSrcPaint = 0x00EE0086, kSrcAnd = 0x008800C6, kSrcInvert = 0x00660046,
                   kBlackness = 0x00000042, kWhiteness = 0x00FF0062, kPatCopy = 0x00F00021;
// All images of one drawing together; beyond it bitmaps are skipped.
constexpr uint64_t kMaxImagePixels = 64u << 20;

// Whether a ternary raster operation reads the source.
bool UsesSource(uint32_t rop) {
    // Bits 16 to 23 of the rop are its truth table. Shifting by 2 lines up each result bit for
    // source 1 with the one for source 0 under the same pattern and destination, so equal halves
    // mean the source changes nothing. Example: pattern copy has table 0xF0, and (0xF0 >> 2) &
    // 0x33 = 0x30 = 0xF0 & 0x33, so it reads no source; source-and has table 0x88, giving 0x22
    // against 0x00, so it reads the source.
    uint32_t table = (rop >> 16) & 0xFF;
    return ((table >> 2) & 0x33) != (table & 0x33);
}

}  // namespace

// Paints the logical destination rectangle with one solid colour. ApplyClip comes first because
// changing the clip level can reset the colour already written, and SetFillColor then writes it
// again.
void TEMWParser::FillDest(double x, double y, double cx, double cy, uint32_t colorref) {
    TEMWPath area;
    AddRectLogical(area, x, y, x + cx, y + cy);
    ApplyClip();
    SetFillColor(colorref);
    segmentsWritten_ += area.Emit(*canvas_);
    canvas_->Fill();
}

// Averages a pattern brush's bitmap into one COLORREF with red in the low byte. Each sample is
// read as gray, or as three channels per pixel. A bitmap that cannot be parsed or decoded gives
// middle gray.
uint32_t TEMWParser::PatternBrushColor(const EmfDibRef& ref) const {
    constexpr uint32_t kMiddleGray = 0x808080;
    auto dib = ParseDib(ref);
    if (!dib)
        return kMiddleGray;
    try {
        TDIBRequest req;
        // Caps the decoded pattern at 65536 pixels, which is enough for an average.
        req.MaxPixels = 1u << 16;
        TDIBImage img = DecodeDIB(*dib, req);
        size_t n = size_t(img.Width) * size_t(img.Height);
        uint64_t sum[3] = {0, 0, 0};
        for (size_t i = 0; i < n; ++i)
            for (int c = 0; c < 3; ++c)
                sum[c] += uint8_t(img.Samples[img.Gray ? i : i * 3 + c]);
        return uint32_t(sum[0] / n) | uint32_t(sum[1] / n) << 8 | uint32_t(sum[2] / n) << 16;
    } catch (const EPDFError&) {
        return kMiddleGray;
    }
}

void TEMWParser::DrawDib(const EmfDibRef& ref, uint32_t scans, double xDest, double yDest,
                         double cxDest, double cyDest, int xSrc, int ySrc, int cxSrc, int cySrc,
                         bool srcFromBottom, int alphaMode, uint32_t alphaParam) {
    // Without an image store, without bits, or with a zero-sized destination, nothing is drawn and
    // the pixel budget stays unchanged.
    if (!images_ || ref.empty() || cxDest == 0 || cyDest == 0)
        return;
    // A header that cannot be parsed throws, so the whole record fails.
    auto dib = ParseDib(ref, scans);
    if (!dib)
        throw EPDFError(dib.error().message);
    TDIBRequest req;
    req.Rows = scans;
    req.X = xSrc;
    req.Width = cxSrc;
    // Bands use the record's scan count; otherwise the bitmap height. Example: for a bottom-up
    // bitmap 100 rows tall with ySrc 10 and cySrc 20, req.Y is 100 − 10 − 20 = 70.
    int64_t rows = scans ? int64_t(scans) : std::abs(int64_t(dib->height));
    // Source rows count from the bottom of a bottom-up bitmap.
    req.Y = srcFromBottom && !dib->topDown ? int(rows - int64_t(ySrc) - int64_t(cySrc)) : ySrc;
    req.Height = cySrc;
    // A non-positive source size drops the source rectangle: origin 0 and size −1 instead.
    if (cxSrc <= 0 || cySrc <= 0) {
        req.X = req.Y = 0;
        req.Width = req.Height = -1;
    }
    req.Alpha = TDIBAlpha(alphaMode);
    // A key colour makes matching pixels transparent. No alpha and premultiplied alpha both take
    // the param as a constant alpha byte.
    if (alphaMode == daTransparentKey)
        req.KeyColor = alphaParam;
    else if (alphaMode == daPremultiplied || alphaMode == daNone)
        req.ConstantAlpha = uint8_t(alphaParam);
    // All bitmaps of the drawing share kMaxImagePixels (64 × 2^20 = 67,108,864 pixels). Each
    // decode may use only what earlier images left, and the decoded size is added afterwards.
    req.MaxPixels = std::min<uint64_t>(req.MaxPixels, kMaxImagePixels - imagePixels_);
    TDIBImage img = DecodeDIB(*dib, req);
    imagePixels_ += uint64_t(img.Width) * uint64_t(img.Height);
    TPDFImage& image =
        images_->AddCompressed(img.Width, img.Height, img.Gray, img.Samples, img.Alpha);

    TPDFCanvas& c = *canvas_;
    // Three mapped corners carry any rotation, shear or mirroring of the world transform into the
    // image placement.
    TEMWPoint tl = ToDrawing(xDest, yDest);
    TEMWPoint tr = ToDrawing(xDest + cxDest, yDest);
    TEMWPoint bl = ToDrawing(xDest, yDest + cyDest);
    double tlx = c.XToPoints(tl.X), tly = c.YToPoints(tl.Y);
    double trx = c.XToPoints(tr.X), try_ = c.YToPoints(tr.Y);
    double blx = c.XToPoints(bl.X), bly = c.YToPoints(bl.Y);
    // Setting the clip may close and reopen a q level, so it must come before the image is placed.
    ApplyClip();
    // The image's unit square is mapped so its bottom edge runs from the bottom-left corner along
    // the top edge's direction (tr − tl), and its height runs up the left edge (tl − bl).
    c.DrawImage(image, trx - tlx, try_ - tly, tlx - blx, tly - bly, blx, bly);
}

void TEMWParser::BitmapRecord(const EmfRecord& rec) {
    switch (rec.type) {
        case EMR_STRETCHDIBITS: {
            auto v = ParseStretchDIBits(rec);
            if (!v)
                return;
            // Without bits, only blackness and whiteness draw anything, as solid black or white
            // fills.
            if (v->source.empty()) {
                if (v->rop == kBlackness || v->rop == kWhiteness)
                    FillDest(v->xDest, v->yDest, v->cxDest, v->cyDest,
                             v->rop == kBlackness ? 0 : 0xFFFFFF);
                return;
            }
            int mode = daNone;
            uint32_t param = 255;
            // Copy is the only operation a page can show; the others are drawn
            // as copies of the pixels that change the page.
            if (v->rop == kSrcPaint || v->rop == kSrcInvert) {
                // Or-ing and xor-ing with black leave the page unchanged, so black source pixels
                // become transparent.
                mode = daTransparentKey;
                param = 0;
            } else if (v->rop == kSrcAnd) {
                // And-ing with white leaves the page unchanged, so white becomes the key colour.
                mode = daTransparentKey;
                param = 0xFFFFFF;
            } else if (!UsesSource(v->rop)) {
                return;
            }
            // Passes true so a bottom-up bitmap's ySrc counts from its bottom row; the blt records
            // pass false.
            DrawDib(v->source, 0, v->xDest, v->yDest, v->cxDest, v->cyDest, v->xSrc, v->ySrc,
                    v->cxSrc, v->cySrc, true, mode, param);
            return;
        }
        case EMR_SETDIBITSTODEVICE: {
            auto v = ParseSetDIBitsToDevice(rec);
            if (!v || v->source.empty())
                return;
            auto dib = ParseDib(v->source, v->scans);
            if (!dib)
                throw EPDFError(dib.error().message);
            // A top-down band is drawn one to one: the source size is also the destination size.
            if (dib->topDown) {
                DrawDib(v->source, v->scans, v->xDest, v->yDest, v->cxSrc, v->cySrc, v->xSrc,
                        v->ySrc, v->cxSrc, v->cySrc, false, daNone, 255);
                return;
            }
            // The bits hold the scan lines from startScan upwards; draw the
            // part of them inside the source rectangle where it belongs.
            int64_t scans = v->scans ? v->scans : std::abs(int64_t(dib->height));
            // Only rows both in the band and in the source rectangle are drawn. Example: startScan
            // 0, 50 scans, ySrc 0, cySrc 100 gives rows 0 to 50, taken from the band's top (top =
            // 0 + 50 − 50 = 0).
            int64_t r0 = std::max<int64_t>(v->startScan, v->ySrc);
            int64_t r1 =
                std::min<int64_t>(int64_t(v->startScan) + scans, int64_t(v->ySrc) + v->cySrc);
            if (r1 <= r0)
                return;
            int64_t top = int64_t(v->startScan) + scans - r1;  // rows from the top of the band
            // Source rows grow upwards, so the band's highest row lands lowest. In the example
            // above, destTop is yDest + (100 − 50) = yDest + 50, the lower half.
            double destTop = double(v->yDest) + double(int64_t(v->ySrc) + v->cySrc - r1);
            DrawDib(v->source, v->scans, v->xDest, destTop, v->cxSrc, double(r1 - r0), v->xSrc,
                    int(top), v->cxSrc, int(r1 - r0), false, daNone, 255);
            return;
        }
        case EMR_BITBLT:
        case EMR_STRETCHBLT:
        case EMR_ALPHABLEND:
        case EMR_TRANSPARENTBLT: {
            auto v = ParseBlt(rec);
            if (!v)
                return;
            if (v->source.empty()) {
                // Alpha and transparent blts need bits; only bitblt and stretchblt fill without
                // them, pattern copy using the current solid brush colour.
                if (rec.type != EMR_BITBLT && rec.type != EMR_STRETCHBLT)
                    return;
                if (v->rop == kBlackness || v->rop == kWhiteness)
                    FillDest(v->xDest, v->yDest, v->cxDest, v->cyDest,
                             v->rop == kBlackness ? 0 : 0xFFFFFF);
                else if (v->rop == kPatCopy && !BrushIsNull())
                    FillDest(v->xDest, v->yDest, v->cxDest, v->cyDest, dc_.Brush.Color);
                return;
            }
            int mode = daNone;
            uint32_t param = 255;
            // Here the parsed rop field carries the blend function rather than a raster operation.
            if (rec.type == EMR_ALPHABLEND) {
                // BLENDFUNCTION: constant alpha in the third byte, AC_SRC_ALPHA in the fourth.
                param = (v->rop >> 16) & 0xFF;
                if ((v->rop >> 24) & 1)
                    mode = daPremultiplied;
            } else if (rec.type == EMR_TRANSPARENTBLT) {
                // For a transparent blt the rop field holds the colour to leave out.
                mode = daTransparentKey;
                param = v->rop;
            } else if (v->rop == kSrcPaint || v->rop == kSrcInvert) {
                mode = daTransparentKey;
                param = 0;
            } else if (v->rop == kSrcAnd) {
                mode = daTransparentKey;
                param = 0xFFFFFF;
            } else if (!UsesSource(v->rop)) {
                return;
            }
            // Source coordinates here count from the bitmap's top, not from its bottom.
            DrawDib(v->source, 0, v->xDest, v->yDest, v->cxDest, v->cyDest, v->xSrc, v->ySrc,
                    v->cxSrc, v->cySrc, false, mode, param);
            return;
        }
        default:
            return;
    }
}

}  // namespace cvp::pdf
