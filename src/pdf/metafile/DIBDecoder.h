#pragma once
// Device-independent bitmaps as image samples: 1-, 4- and 8-bit bitmaps
// through their colour table, 16- and 32-bit ones through their channel
// masks, 24-bit ones directly; bottom-up or top-down.

#include <cstdint>
#include <string>

#include "emf/EmfRecords.h"

namespace cvp::pdf {

struct TDIBImage {
    int Width = 0;
    int Height = 0;
    bool Gray = false;    // every pixel had equal red, green and blue
    std::string Samples;  // rows from the top: 1 byte per pixel when Gray, else 3 (RGB)
    std::string Alpha;    // one byte per pixel; empty when opaque
};

enum TDIBAlpha {
    daNone,            // opaque (or ConstantAlpha everywhere)
    daPremultiplied,   // 32-bit pixels carry premultiplied alpha
    daTransparentKey,  // pixels of KeyColor are transparent
};

struct TDIBRequest {
    // The part of the bitmap wanted, in pixels with rows counted from the
    // top; a negative width or height takes the rest of the bitmap.
    int X = 0, Y = 0, Width = -1, Height = -1;
    // Rows present in the bits when not the whole height (0: all).
    uint32_t Rows = 0;
    TDIBAlpha Alpha = daNone;
    uint32_t KeyColor = 0;  // COLORREF
    uint8_t ConstantAlpha = 255;
    uint64_t MaxPixels = 16u << 20;
};

// Raises EPDFError for compressed or unknown formats ("Unsupported bitmap
// format"), bits shorter than the rows need ("Bitmap data is truncated"),
// an empty result ("Empty bitmap") and more than MaxPixels ("Bitmap is too
// large").
TDIBImage DecodeDIB(const emf::EmfDib& dib, const TDIBRequest& request = {});

}  // namespace cvp::pdf
