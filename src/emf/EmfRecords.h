#pragma once
// Typed accessors for the records of an enhanced metafile: each takes one
// EmfRecord (as EmfReader yields it), checks its type and layout, and returns
// the decoded parameters or an EmfError. See EmfReader.h.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "emf/EmfRecordTypes.h"
#include "emf/EmfTypes.h"

namespace cvp::emf {

// Each accessor names the record types it accepts; any other type is an error.

// Records with one 32-bit parameter: SETMAPMODE, SETBKMODE, SETPOLYFILLMODE,
// SETROP2, SETSTRETCHBLTMODE, SETTEXTALIGN, SETTEXTCOLOR, SETBKCOLOR,
// SETARCDIRECTION, SETMITERLIMIT, SETICMMODE, SETLAYOUT, SETMAPPERFLAGS,
// SELECTCLIPPATH, SELECTOBJECT, DELETEOBJECT, SELECTPALETTE, RESTOREDC,
// SETCOLORSPACE, DELETECOLORSPACE. The value is returned as stored.
EmfResult<uint32_t> ParseU32Param(const EmfRecord& record);
// SELECTOBJECT, DELETEOBJECT, SELECTPALETTE: the object index (high bit set: a
// stock object, see STOCK_OBJECT_FLAG).
EmfResult<uint32_t> ParseObjectIndex(const EmfRecord& record);
// RESTOREDC: the saved-state number (negative: relative to the current one).
EmfResult<int32_t> ParseRestoreDC(const EmfRecord& record);

// An object index as the object table can hold it: 1 .. nHandles - 1, or a
// stock object when allowStock. (Index 0 is reserved for the metafile.)
bool ObjectIndexValid(const EmfHeader& header, uint32_t index, bool allowStock);

// MOVETOEX, LINETO, SETWINDOWORGEX, SETVIEWPORTORGEX, SETBRUSHORGEX, OFFSETCLIPRGN.
EmfResult<PointL> ParsePoint(const EmfRecord& record);
// SETWINDOWEXTEX, SETVIEWPORTEXTEX.
EmfResult<SizeL> ParseSize(const EmfRecord& record);

// SCALEVIEWPORTEXTEX, SCALEWINDOWEXTEX.
struct EmrScaleExt {
    int32_t xNum = 0, xDenom = 0, yNum = 0, yDenom = 0;
};
EmfResult<EmrScaleExt> ParseScaleExt(const EmfRecord& record);

// RECTANGLE, ELLIPSE (Box), INTERSECTCLIPRECT, EXCLUDECLIPRECT (Clip), and the
// records with nothing but a Bounds field: FILLPATH, STROKEANDFILLPATH,
// STROKEPATH.
EmfResult<RectL> ParseRect(const EmfRecord& record);

// ROUNDRECT.
struct EmrRoundRect {
    RectL box;
    SizeL corner;
};
EmfResult<EmrRoundRect> ParseRoundRect(const EmfRecord& record);

// ARC, ARCTO, CHORD, PIE.
struct EmrArc {
    RectL box;
    PointL start, end;
};
EmfResult<EmrArc> ParseArc(const EmfRecord& record);

// ANGLEARC.
struct EmrAngleArc {
    PointL center;
    uint32_t radius = 0;
    float startAngle = 0, sweepAngle = 0;
};
EmfResult<EmrAngleArc> ParseAngleArc(const EmfRecord& record);

// SETPIXELV.
struct EmrSetPixelV {
    PointL pixel;
    uint32_t color = 0;
};
EmfResult<EmrSetPixelV> ParseSetPixelV(const EmfRecord& record);

// SETWORLDTRANSFORM (mode is MWT_SET) and MODIFYWORLDTRANSFORM.
struct EmrTransform {
    XForm xform;
    uint32_t mode = MWT_SET;
};
EmfResult<EmrTransform> ParseTransform(const EmfRecord& record);

// POLYBEZIER, POLYGON, POLYLINE, POLYBEZIERTO, POLYLINETO and their 16-bit
// forms (points widened to 32 bits).
struct EmrPoly {
    RectL bounds;
    std::vector<PointL> points;
};
EmfResult<EmrPoly> ParsePoly(const EmfRecord& record);

// POLYPOLYLINE, POLYPOLYGON and their 16-bit forms. The counts add up to
// points.size().
struct EmrPolyPoly {
    RectL bounds;
    std::vector<uint32_t> counts;
    std::vector<PointL> points;
};
EmfResult<EmrPolyPoly> ParsePolyPoly(const EmfRecord& record);

// POLYDRAW and POLYDRAW16: one type byte per point.
struct EmrPolyDraw {
    RectL bounds;
    std::vector<PointL> points;
    std::vector<uint8_t> types;
};
EmfResult<EmrPolyDraw> ParsePolyDraw(const EmfRecord& record);

// ---- objects ----

// LogFont (MS-EMF 2.2.13).
struct LogFontW {
    int32_t height = 0;  // negative: em height; positive: cell height
    int32_t width = 0;
    int32_t escapement = 0;
    int32_t orientation = 0;
    int32_t weight = 0;
    uint8_t italic = 0, underline = 0, strikeOut = 0;
    uint8_t charSet = 0, outPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0;
    std::u16string faceName;  // up to the first NUL, at most 32 units
};

// EXTCREATEFONTINDIRECTW. The elw field is a plain LogFont when it is at
// most 320 bytes (a LogFontPanose's size) and a LogFontExDv beyond that.
struct EmrExtCreateFontIndirectW {
    uint32_t ihFont = 0;
    LogFontW logFont;
    bool extended = false;  // LogFontEx fields present
    std::u16string fullName, style, script;
    std::vector<int32_t> designVector;  // only when the DesignVector is well formed
};
EmfResult<EmrExtCreateFontIndirectW> ParseExtCreateFontIndirectW(const EmfRecord& record);

// CREATEPEN (LogPen).
struct EmrCreatePen {
    uint32_t ihPen = 0;
    uint32_t style = 0;
    PointL width;  // only x is used
    uint32_t color = 0;
};
EmfResult<EmrCreatePen> ParseCreatePen(const EmfRecord& record);

// A device-independent bitmap carried by a record: the BitmapInfo bytes and
// the pixel bytes, both checked to lie within the record (empty when the
// record has none). See ParseDib for their contents.
struct EmfDibRef {
    uint32_t usage = DIB_RGB_COLORS;  // where the record has one
    std::span<const uint8_t> info;
    std::span<const uint8_t> bits;
    bool empty() const { return info.empty(); }
};

// EXTCREATEPEN (LogPenEx with its style entries, and an optional pattern DIB).
struct EmrExtCreatePen {
    uint32_t ihPen = 0;
    uint32_t style = 0;
    uint32_t width = 0;
    uint32_t brushStyle = 0;
    uint32_t color = 0;
    uint32_t hatch = 0;
    std::vector<uint32_t> styleEntries;
    EmfDibRef pattern;
};
EmfResult<EmrExtCreatePen> ParseExtCreatePen(const EmfRecord& record);

// CREATEBRUSHINDIRECT (LogBrush32).
struct EmrCreateBrushIndirect {
    uint32_t ihBrush = 0;
    uint32_t style = 0;
    uint32_t color = 0;
    uint32_t hatch = 0;
};
EmfResult<EmrCreateBrushIndirect> ParseCreateBrushIndirect(const EmfRecord& record);

// CREATEMONOBRUSH, CREATEDIBPATTERNBRUSHPT.
struct EmrCreatePatternBrush {
    uint32_t ihBrush = 0;
    EmfDibRef pattern;
};
EmfResult<EmrCreatePatternBrush> ParseCreatePatternBrush(const EmfRecord& record);

// CREATEPALETTE (LogPalette: entries as 0x00BBGGRR with the flags byte on top).
struct EmrCreatePalette {
    uint32_t ihPal = 0;
    uint16_t version = 0;
    std::vector<uint32_t> entries;
};
EmfResult<EmrCreatePalette> ParseCreatePalette(const EmfRecord& record);

// ---- text ----

// An EmrText object and what its offsets point at.
struct EmfText {
    PointL reference;
    uint32_t chars = 0;
    uint32_t options = 0;             // ExtTextOutOptions
    bool hasRect = false;             // false when ETO_NO_RECT is set
    RectL rect;                       // clipping/opaquing rectangle when hasRect
    bool wide = true;                 // UTF-16 (EXTTEXTOUTW) or 8-bit (EXTTEXTOUTA)
    std::span<const uint8_t> string;  // chars * (wide ? 2 : 1) bytes
    // One advance per character (two, x then y, with ETO_PDY); empty when the
    // record has none (offDx 0).
    std::vector<int32_t> dx;

    std::u16string Utf16() const;  // the characters of a wide string (glyph indexes
                                   // with ETO_GLYPH_INDEX); 8-bit ones are widened
    std::string Bytes() const;     // the raw 8-bit characters of a narrow string
};

// EXTTEXTOUTW and EXTTEXTOUTA.
struct EmrExtTextOut {
    RectL bounds;
    uint32_t graphicsMode = 0;
    float exScale = 0, eyScale = 0;
    EmfText text;
};
EmfResult<EmrExtTextOut> ParseExtTextOut(const EmfRecord& record);

// POLYTEXTOUTW and POLYTEXTOUTA.
struct EmrPolyTextOut {
    RectL bounds;
    uint32_t graphicsMode = 0;
    float exScale = 0, eyScale = 0;
    std::vector<EmfText> texts;
};
EmfResult<EmrPolyTextOut> ParsePolyTextOut(const EmfRecord& record);

// SMALLTEXTOUT.
struct EmrSmallTextOut {
    PointL reference;
    uint32_t chars = 0;
    uint32_t options = 0;
    uint32_t graphicsMode = 0;
    float exScale = 0, eyScale = 0;
    bool hasBounds = false;
    RectL bounds;
    bool wide = true;  // false with ETO_SMALL_CHARS
    std::span<const uint8_t> string;
    std::u16string Utf16() const;
};
EmfResult<EmrSmallTextOut> ParseSmallTextOut(const EmfRecord& record);

// ---- bitmaps ----

// BITBLT, STRETCHBLT, ALPHABLEND, TRANSPARENTBLT. For BITBLT the source
// extent equals the destination extent. rop is the raster operation
// (BITBLT, STRETCHBLT), the BLENDFUNCTION (ALPHABLEND) or the transparent
// colour (TRANSPARENTBLT). source is empty for operations without a source.
struct EmrBlt {
    RectL bounds;
    int32_t xDest = 0, yDest = 0, cxDest = 0, cyDest = 0;
    uint32_t rop = 0;
    int32_t xSrc = 0, ySrc = 0;
    XForm xformSrc;
    uint32_t bkColorSrc = 0;
    int32_t cxSrc = 0, cySrc = 0;
    EmfDibRef source;
};
EmfResult<EmrBlt> ParseBlt(const EmfRecord& record);

// STRETCHDIBITS.
struct EmrStretchDIBits {
    RectL bounds;
    int32_t xDest = 0, yDest = 0;
    int32_t xSrc = 0, ySrc = 0, cxSrc = 0, cySrc = 0;
    uint32_t rop = 0;
    int32_t cxDest = 0, cyDest = 0;
    EmfDibRef source;
};
EmfResult<EmrStretchDIBits> ParseStretchDIBits(const EmfRecord& record);

// SETDIBITSTODEVICE.
struct EmrSetDIBitsToDevice {
    RectL bounds;
    int32_t xDest = 0, yDest = 0;
    int32_t xSrc = 0, ySrc = 0, cxSrc = 0, cySrc = 0;
    uint32_t startScan = 0, scans = 0;
    EmfDibRef source;
};
EmfResult<EmrSetDIBitsToDevice> ParseSetDIBitsToDevice(const EmfRecord& record);

// The header of a DIB (BitmapInfoHeader, BitmapV4/V5Header, or the old
// 12-byte BitmapCoreHeader) with its colour table, checked against the bytes
// given. For uncompressed formats (BI_RGB, BI_BITFIELDS) bits must hold
// rows * stride bytes, where rows is |height|, or scanLines when that is not
// 0 (SETDIBITSTODEVICE carries only some scan lines).
struct EmfDib {
    uint32_t headerSize = 0;
    int32_t width = 0;
    int32_t height = 0;  // negative: top-down
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    uint32_t compression = BI_RGB;
    uint32_t sizeImage = 0;
    uint32_t colorsUsed = 0;
    bool topDown = false;
    bool core = false;  // BitmapCoreHeader: 3-byte colour entries
    // The colour table as 0x00RRGGBB (or palette indexes with DIB_PAL_COLORS).
    // For 1-, 4- and 8-bit bitmaps it always has 2^bitCount entries (or
    // colorsUsed when smaller); entries the file leaves out are black.
    std::vector<uint32_t> colors;
    uint32_t masks[3] = {0, 0, 0};  // BI_BITFIELDS: red, green, blue
    uint64_t stride = 0;            // bytes per row for uncompressed formats
    std::span<const uint8_t> bits;  // the pixel bytes (possibly longer than needed)
};
EmfResult<EmfDib> ParseDib(const EmfDibRef& ref, uint32_t scanLines = 0);

// ---- regions, comments, gradients, EOF ----

struct EmfRegion {
    RectL bounds;
    std::vector<RectL> rects;  // right and bottom exclusive, as in RegionData
};

// EXTSELECTCLIPRGN. hasRegion is false for an RGN_COPY that resets the clip.
struct EmrExtSelectClipRgn {
    uint32_t mode = 0;
    bool hasRegion = false;
    EmfRegion region;
};
EmfResult<EmrExtSelectClipRgn> ParseExtSelectClipRgn(const EmfRecord& record);

// FILLRGN, FRAMERGN, INVERTRGN, PAINTRGN.
struct EmrRegionPaint {
    RectL bounds;
    uint32_t ihBrush = 0;  // FILLRGN, FRAMERGN
    SizeL frame;           // FRAMERGN
    EmfRegion region;
};
EmfResult<EmrRegionPaint> ParseRegionPaint(const EmfRecord& record);

// GDICOMMENT: the comment bytes after DataSize. kind is the first four
// bytes when there are at least four (EMR_COMMENT_EMFPLUS and so on).
struct EmrComment {
    std::span<const uint8_t> data;
    std::optional<uint32_t> kind;
};
EmfResult<EmrComment> ParseComment(const EmfRecord& record);

// GRADIENTFILL.
struct EmfTriVertex {
    int32_t x = 0, y = 0;
    uint16_t red = 0, green = 0, blue = 0, alpha = 0;
};
struct EmrGradientFill {
    RectL bounds;
    uint32_t mode = 0;  // 0 horizontal rect, 1 vertical rect, 2 triangles
    std::vector<EmfTriVertex> vertices;
    std::vector<uint32_t> indexes;  // 2 per rectangle or 3 per triangle, each < vertices.size()
};
EmfResult<EmrGradientFill> ParseGradientFill(const EmfRecord& record);

// EOF: the palette entries it carries.
struct EmrEof {
    std::vector<uint32_t> palette;
    uint32_t sizeLast = 0;
};
EmfResult<EmrEof> ParseEof(const EmfRecord& record);

// Runs the typed accessor that handles the record's type, and for bitmaps
// ParseDib too. Returns the first error, or nothing when the record is well
// formed or no accessor handles its type. (Used by tests and the fuzz target;
// a converter calls the accessors itself.)
std::optional<EmfError> CheckRecord(const EmfRecord& record);

}  // namespace cvp::emf
