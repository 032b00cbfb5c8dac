#pragma once
// Reads enhanced metafiles (MS-EMF): the header, the sequence of records, and
// the parameters of the records a converter needs.
//
// Safety contract. Nothing here reads outside the buffer it is given, whatever
// the bytes are. Every size, offset and count is checked against the record
// (and the record against the buffer), with 64-bit arithmetic that cannot
// overflow, before anything is read or allocated; allocations never exceed a
// small multiple of the record's size.
//
// Two layers:
//
// 1. Enumeration (EmfReader). The constructor checks the header; if it is
//    unusable, HeaderOk() is false, Error() says why and there are no
//    records. Otherwise Next() yields the records in file order, starting with
//    the header record itself, and ends after EMR_EOF, at the end of the data,
//    or at the first record whose framing is broken (a size below 8, or
//    running past the end of the data). In the last case Error() holds the
//    offset and reason, and the records already yielded are intact: "the
//    records up to the damage". Sloppiness that real files show and that
//    does not endanger reading (nBytes larger than the file, a record size
//    that is not a multiple of 4, a missing EMR_EOF, a wrong record count in
//    the header, an unreadable description) is tolerated and listed in
//    Warnings(), as are signs of damage that do not break the framing (an
//    unknown record type, a fixed-size record of the wrong size).
//
// 2. Typed accessors (Parse...). Each takes one EmfRecord, checks that its
//    type is one the accessor handles, checks the record's layout, and returns
//    either the decoded parameters or an EmfError. A converter calls the
//    accessor for the record type it handles and skips the record (or stops)
//    on an error. Accessors read only the record's own bytes, so a record
//    yielded by EmfReader can be parsed without further checks. Arrays come
//    back as vectors of decoded values; bitmaps and strings as spans into the
//    record (valid as long as the buffer is).
//
// Typical use:
//
//     EmfReader reader(bytes);
//     if (!reader.HeaderOk()) return Fail(reader.Error()->message);
//     EmfRecord rec;
//     while (reader.Next(rec)) {
//         switch (rec.type) {
//         case EMR_EXTTEXTOUTW:
//             if (auto text = ParseExtTextOut(rec)) Draw(text->text.Utf16(), ...);
//             break;
//         ...
//         }
//     }
//     if (reader.Error()) Warn(reader.Error()->message);  // drawn up to the damage
//
// All coordinates are returned as stored (logical units of the record);
// colours are COLORREF values 0x00BBGGRR.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "emf/EmfRecordTypes.h"

namespace cvp::emf {

// ---- results ----------------------------------------------------------------

struct EmfError {
    size_t offset = 0;    // byte offset in the buffer: the record's start, or the field's
    std::string message;  // one English sentence, no trailing period
};

// A value or an error (std::expected is C++23).
template <class T>
class EmfResult {
public:
    EmfResult(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    EmfResult(EmfError error) : v_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    // value(), * and -> require ok().
    const T& value() const { return std::get<0>(v_); }
    T& value() { return std::get<0>(v_); }
    const T& operator*() const { return value(); }
    const T* operator->() const { return &value(); }
    // error() requires !ok().
    const EmfError& error() const { return std::get<1>(v_); }

private:
    std::variant<T, EmfError> v_;
};

// ---- basic objects (MS-WMF 2.2.2) -------------------------------------------

struct PointL {
    int32_t x = 0, y = 0;
    bool operator==(const PointL&) const = default;
};
struct SizeL {
    int32_t cx = 0, cy = 0;
    bool operator==(const SizeL&) const = default;
};
// Inclusive-inclusive unless a record says otherwise.
struct RectL {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const RectL&) const = default;
};
// x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
struct XForm {
    float m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
};

// ---- records ----------------------------------------------------------------

// One record as it lies in the buffer.
struct EmfRecord {
    uint32_t type = 0;              // iType (any value; unknown types are yielded too)
    size_t offset = 0;              // from the start of the buffer
    uint32_t index = 0;             // 0 for the header, then 1, 2, ...
    std::span<const uint8_t> data;  // the whole record: iType, nSize and parameters;
                                    // data.size() is nSize
    size_t size() const { return data.size(); }
};

struct EmfHeader {
    uint32_t size = 0;  // nSize of the header record
    RectL bounds;       // rclBounds, device units
    RectL frame;        // rclFrame, 0.01 mm
    uint32_t signature = 0;
    uint32_t version = 0;
    uint32_t bytes = 0;              // nBytes as stored
    uint32_t records = 0;            // nRecords as stored
    uint16_t handles = 0;            // nHandles as stored
    uint32_t descriptionChars = 0;   // nDescription as stored
    uint32_t descriptionOffset = 0;  // offDescription as stored
    uint32_t palEntries = 0;
    SizeL device;       // szlDevice, pixels
    SizeL millimeters;  // szlMillimeters
    // HeaderExtension1 (nSize >= 100 and the description does not start earlier).
    bool hasExtension1 = false;
    uint32_t pixelFormatSize = 0;
    uint32_t pixelFormatOffset = 0;
    uint32_t openGL = 0;
    std::span<const uint8_t> pixelFormat;  // empty when absent or out of range
    // HeaderExtension2 (nSize >= 108 likewise).
    bool hasExtension2 = false;
    SizeL micrometers;
    // The description, when nDescription and offDescription lie within the
    // header record (otherwise empty, with a warning).
    std::u16string description;
};

// Enumerates the records of one metafile held in memory. The buffer must
// outlive the reader and every EmfRecord and span it hands out.
class EmfReader {
public:
    explicit EmfReader(std::span<const uint8_t> bytes);
    // The records point into the buffer, so a temporary one is refused.
    explicit EmfReader(std::vector<uint8_t>&& temporary) = delete;

    // False when the header is unusable (too short, not EMR_HEADER, no " EMF"
    // signature, nSize below 88 or beyond the buffer); Error() says why.
    bool HeaderOk() const { return headerOk_; }
    const EmfHeader& Header() const { return header_; }

    // The next record, in file order, beginning with the header record.
    // Returns false at the end: after EMR_EOF was yielded, at the end of the
    // data, or at damage (then Error() is set).
    bool Next(EmfRecord& out);
    // Starts the enumeration again from the header (clears enumeration errors
    // and warnings, keeps the header's).
    void Rewind();

    // Set when the header is unusable or enumeration stopped at damage.
    const std::optional<EmfError>& Error() const { return error_; }
    // Tolerated irregularities, in the order found.
    const std::vector<EmfError>& Warnings() const { return warnings_; }
    // True once EMR_EOF was yielded.
    bool SawEof() const { return sawEof_; }
    // The end of the data records are read from: nBytes when it is plausible,
    // else the buffer size.
    size_t DataEnd() const { return end_; }

private:
    void Warn(size_t offset, std::string message);

    std::span<const uint8_t> bytes_;
    EmfHeader header_;
    bool headerOk_ = false;
    size_t end_ = 0;
    size_t pos_ = 0;
    uint32_t index_ = 0;
    bool done_ = false;
    bool sawEof_ = false;
    bool warnedAlignment_ = false;
    std::optional<EmfError> error_;
    std::vector<EmfError> warnings_;
    size_t headerWarnings_ = 0;
};

// Reads the whole file at once: every record up to EMR_EOF or the damage.
struct EmfContents {
    bool headerOk = false;
    EmfHeader header;
    std::vector<EmfRecord> records;  // records[0] is the header record when headerOk
    std::optional<EmfError> error;
    std::vector<EmfError> warnings;
    bool sawEof = false;
};
EmfContents ReadEmf(std::span<const uint8_t> bytes);
EmfContents ReadEmf(std::vector<uint8_t>&& temporary) = delete;  // records would dangle

// Decodes the header record (as EmfReader does). Fails for anything but a
// well-formed EMR_HEADER record; warnings, if given, receives the tolerated
// irregularities.
EmfResult<EmfHeader> ParseHeader(const EmfRecord& record,
                                 std::vector<EmfError>* warnings = nullptr);

// ---- typed accessors ----------------------------------------------------------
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
