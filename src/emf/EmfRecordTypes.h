#pragma once
// Record type numbers and constants of the enhanced metafile format (MS-EMF),
// shared by the writer (EmfRecorder) and the reader (EmfReader).

#include <cstdint>

namespace cvp::emf {

// RecordType enumeration (MS-EMF 2.1.1). 69, 107 and 117 are not assigned.
inline constexpr uint32_t EMR_HEADER = 1;
inline constexpr uint32_t EMR_POLYBEZIER = 2;
inline constexpr uint32_t EMR_POLYGON = 3;
inline constexpr uint32_t EMR_POLYLINE = 4;
inline constexpr uint32_t EMR_POLYBEZIERTO = 5;
inline constexpr uint32_t EMR_POLYLINETO = 6;
inline constexpr uint32_t EMR_POLYPOLYLINE = 7;
inline constexpr uint32_t EMR_POLYPOLYGON = 8;
inline constexpr uint32_t EMR_SETWINDOWEXTEX = 9;
inline constexpr uint32_t EMR_SETWINDOWORGEX = 10;
inline constexpr uint32_t EMR_SETVIEWPORTEXTEX = 11;
inline constexpr uint32_t EMR_SETVIEWPORTORGEX = 12;
inline constexpr uint32_t EMR_SETBRUSHORGEX = 13;
inline constexpr uint32_t EMR_EOF = 14;
inline constexpr uint32_t EMR_SETPIXELV = 15;
inline constexpr uint32_t EMR_SETMAPPERFLAGS = 16;
inline constexpr uint32_t EMR_SETMAPMODE = 17;
inline constexpr uint32_t EMR_SETBKMODE = 18;
inline constexpr uint32_t EMR_SETPOLYFILLMODE = 19;
inline constexpr uint32_t EMR_SETROP2 = 20;
inline constexpr uint32_t EMR_SETSTRETCHBLTMODE = 21;
inline constexpr uint32_t EMR_SETTEXTALIGN = 22;
inline constexpr uint32_t EMR_SETCOLORADJUSTMENT = 23;
inline constexpr uint32_t EMR_SETTEXTCOLOR = 24;
inline constexpr uint32_t EMR_SETBKCOLOR = 25;
inline constexpr uint32_t EMR_OFFSETCLIPRGN = 26;
inline constexpr uint32_t EMR_MOVETOEX = 27;
inline constexpr uint32_t EMR_SETMETARGN = 28;
inline constexpr uint32_t EMR_EXCLUDECLIPRECT = 29;
inline constexpr uint32_t EMR_INTERSECTCLIPRECT = 30;
inline constexpr uint32_t EMR_SCALEVIEWPORTEXTEX = 31;
inline constexpr uint32_t EMR_SCALEWINDOWEXTEX = 32;
inline constexpr uint32_t EMR_SAVEDC = 33;
inline constexpr uint32_t EMR_RESTOREDC = 34;
inline constexpr uint32_t EMR_SETWORLDTRANSFORM = 35;
inline constexpr uint32_t EMR_MODIFYWORLDTRANSFORM = 36;
inline constexpr uint32_t EMR_SELECTOBJECT = 37;
inline constexpr uint32_t EMR_CREATEPEN = 38;
inline constexpr uint32_t EMR_CREATEBRUSHINDIRECT = 39;
inline constexpr uint32_t EMR_DELETEOBJECT = 40;
inline constexpr uint32_t EMR_ANGLEARC = 41;
inline constexpr uint32_t EMR_ELLIPSE = 42;
inline constexpr uint32_t EMR_RECTANGLE = 43;
inline constexpr uint32_t EMR_ROUNDRECT = 44;
inline constexpr uint32_t EMR_ARC = 45;
inline constexpr uint32_t EMR_CHORD = 46;
inline constexpr uint32_t EMR_PIE = 47;
inline constexpr uint32_t EMR_SELECTPALETTE = 48;
inline constexpr uint32_t EMR_CREATEPALETTE = 49;
inline constexpr uint32_t EMR_SETPALETTEENTRIES = 50;
inline constexpr uint32_t EMR_RESIZEPALETTE = 51;
inline constexpr uint32_t EMR_REALIZEPALETTE = 52;
inline constexpr uint32_t EMR_EXTFLOODFILL = 53;
inline constexpr uint32_t EMR_LINETO = 54;
inline constexpr uint32_t EMR_ARCTO = 55;
inline constexpr uint32_t EMR_POLYDRAW = 56;
inline constexpr uint32_t EMR_SETARCDIRECTION = 57;
inline constexpr uint32_t EMR_SETMITERLIMIT = 58;
inline constexpr uint32_t EMR_BEGINPATH = 59;
inline constexpr uint32_t EMR_ENDPATH = 60;
inline constexpr uint32_t EMR_CLOSEFIGURE = 61;
inline constexpr uint32_t EMR_FILLPATH = 62;
inline constexpr uint32_t EMR_STROKEANDFILLPATH = 63;
inline constexpr uint32_t EMR_STROKEPATH = 64;
inline constexpr uint32_t EMR_FLATTENPATH = 65;
inline constexpr uint32_t EMR_WIDENPATH = 66;
inline constexpr uint32_t EMR_SELECTCLIPPATH = 67;
inline constexpr uint32_t EMR_ABORTPATH = 68;
inline constexpr uint32_t EMR_GDICOMMENT = 70;
inline constexpr uint32_t EMR_FILLRGN = 71;
inline constexpr uint32_t EMR_FRAMERGN = 72;
inline constexpr uint32_t EMR_INVERTRGN = 73;
inline constexpr uint32_t EMR_PAINTRGN = 74;
inline constexpr uint32_t EMR_EXTSELECTCLIPRGN = 75;
inline constexpr uint32_t EMR_BITBLT = 76;
inline constexpr uint32_t EMR_STRETCHBLT = 77;
inline constexpr uint32_t EMR_MASKBLT = 78;
inline constexpr uint32_t EMR_PLGBLT = 79;
inline constexpr uint32_t EMR_SETDIBITSTODEVICE = 80;
inline constexpr uint32_t EMR_STRETCHDIBITS = 81;
inline constexpr uint32_t EMR_EXTCREATEFONTINDIRECTW = 82;
inline constexpr uint32_t EMR_EXTTEXTOUTA = 83;
inline constexpr uint32_t EMR_EXTTEXTOUTW = 84;
inline constexpr uint32_t EMR_POLYBEZIER16 = 85;
inline constexpr uint32_t EMR_POLYGON16 = 86;
inline constexpr uint32_t EMR_POLYLINE16 = 87;
inline constexpr uint32_t EMR_POLYBEZIERTO16 = 88;
inline constexpr uint32_t EMR_POLYLINETO16 = 89;
inline constexpr uint32_t EMR_POLYPOLYLINE16 = 90;
inline constexpr uint32_t EMR_POLYPOLYGON16 = 91;
inline constexpr uint32_t EMR_POLYDRAW16 = 92;
inline constexpr uint32_t EMR_CREATEMONOBRUSH = 93;
inline constexpr uint32_t EMR_CREATEDIBPATTERNBRUSHPT = 94;
inline constexpr uint32_t EMR_EXTCREATEPEN = 95;
inline constexpr uint32_t EMR_POLYTEXTOUTA = 96;
inline constexpr uint32_t EMR_POLYTEXTOUTW = 97;
inline constexpr uint32_t EMR_SETICMMODE = 98;
inline constexpr uint32_t EMR_CREATECOLORSPACE = 99;
inline constexpr uint32_t EMR_SETCOLORSPACE = 100;
inline constexpr uint32_t EMR_DELETECOLORSPACE = 101;
inline constexpr uint32_t EMR_GLSRECORD = 102;
inline constexpr uint32_t EMR_GLSBOUNDEDRECORD = 103;
inline constexpr uint32_t EMR_PIXELFORMAT = 104;
inline constexpr uint32_t EMR_DRAWESCAPE = 105;
inline constexpr uint32_t EMR_EXTESCAPE = 106;
inline constexpr uint32_t EMR_SMALLTEXTOUT = 108;
inline constexpr uint32_t EMR_FORCEUFIMAPPING = 109;
inline constexpr uint32_t EMR_NAMEDESCAPE = 110;
inline constexpr uint32_t EMR_COLORCORRECTPALETTE = 111;
inline constexpr uint32_t EMR_SETICMPROFILEA = 112;
inline constexpr uint32_t EMR_SETICMPROFILEW = 113;
inline constexpr uint32_t EMR_ALPHABLEND = 114;
inline constexpr uint32_t EMR_SETLAYOUT = 115;
inline constexpr uint32_t EMR_TRANSPARENTBLT = 116;
inline constexpr uint32_t EMR_GRADIENTFILL = 118;
inline constexpr uint32_t EMR_SETLINKEDUFIS = 119;
inline constexpr uint32_t EMR_SETTEXTJUSTIFICATION = 120;
inline constexpr uint32_t EMR_COLORMATCHTOTARGETW = 121;
inline constexpr uint32_t EMR_CREATECOLORSPACEW = 122;

// The highest record type number MS-EMF defines.
inline constexpr uint32_t EMR_MAX = EMR_CREATECOLORSPACEW;

// The record type's name without the "EMR_" prefix ("EXTTEXTOUTW"), or
// nullptr for a number MS-EMF does not assign.
const char* RecordTypeName(uint32_t type);

// The size MS-EMF gives records of this type when it is the same for every
// record of the type (SETBKMODE 12, MOVETOEX 16, CREATEPEN 28, ...), or 0
// when the size varies or the type is unknown.
uint32_t FixedRecordSize(uint32_t type);

// How a record's body is laid out, so records of one shape share one parser.
enum class RecordLayout : uint8_t {
    Unknown,  // a number MS-EMF does not assign
    Other,    // assigned, but its body is not read
    Header,
    Eof,
    U32Param,
    ObjectIndex,
    RestoreDC,
    Point,
    Size,
    ScaleExt,
    Rect,
    RoundRect,
    Arc,
    AngleArc,
    SetPixelV,
    Transform,
    Poly,
    PolyPoly,
    PolyDraw,
    ExtCreateFontIndirectW,
    CreatePen,
    ExtCreatePen,
    CreateBrushIndirect,
    CreatePatternBrush,
    CreatePalette,
    ExtTextOut,
    PolyTextOut,
    SmallTextOut,
    Blt,
    StretchDIBits,
    SetDIBitsToDevice,
    ExtSelectClipRgn,
    RegionPaint,
    Comment,
    GradientFill,
};

struct RecordKind {
    const char* name;    // as RecordTypeName
    uint32_t fixedSize;  // as FixedRecordSize
    RecordLayout layout;
};

// The table row of an assigned record type, or nullptr.
const RecordKind* FindRecordKind(uint32_t type);

// The body layout of the type; Unknown for an unassigned number.
RecordLayout RecordLayoutOf(uint32_t type);

// Header record (MS-EMF 2.2.9 and 2.3.4.2).
inline constexpr uint32_t ENHMETA_SIGNATURE = 0x464D4520;  // " EMF" read little-endian
inline constexpr uint32_t EMF_VERSION = 0x00010000;
inline constexpr uint32_t EMF_HEADER_SIZE = 88;        // Header object only
inline constexpr uint32_t EMF_HEADER_SIZE_EXT1 = 100;  // + cbPixelFormat, offPixelFormat, bOpenGL
inline constexpr uint32_t EMF_HEADER_SIZE_EXT2 = 108;  // + szlMicrometers

// Fixed record sizes of the records the recorder writes.
inline constexpr uint32_t EMR_EOF_SIZE = 20;
inline constexpr uint32_t LOGFONTW_SIZE = 92;
inline constexpr uint32_t LOGFONTPANOSE_SIZE = 320;
inline constexpr uint32_t LOGFONTEX_SIZE = 348;
inline constexpr uint32_t DESIGNVECTOR_SIGNATURE = 0x08007664;
inline constexpr uint32_t EMRTEXT_SIZE = 40;  // with its Rectangle

// BackgroundMode.
inline constexpr uint32_t BKMODE_TRANSPARENT = 1;
inline constexpr uint32_t BKMODE_OPAQUE = 2;

// TextAlignmentMode flags (MS-WMF 2.1.2.3).
inline constexpr uint32_t TA_NOUPDATECP = 0x0000;
inline constexpr uint32_t TA_LEFT = 0x0000;
inline constexpr uint32_t TA_TOP = 0x0000;
inline constexpr uint32_t TA_UPDATECP = 0x0001;
inline constexpr uint32_t TA_RIGHT = 0x0002;
inline constexpr uint32_t TA_CENTER = 0x0006;
inline constexpr uint32_t TA_BOTTOM = 0x0008;
inline constexpr uint32_t TA_BASELINE = 0x0018;
inline constexpr uint32_t TA_RTLREADING = 0x0100;

// GraphicsMode.
inline constexpr uint32_t GM_COMPATIBLE = 1;
inline constexpr uint32_t GM_ADVANCED = 2;

// MapMode.
inline constexpr uint32_t MM_TEXT = 1;
inline constexpr uint32_t MM_LOMETRIC = 2;
inline constexpr uint32_t MM_HIMETRIC = 3;
inline constexpr uint32_t MM_LOENGLISH = 4;
inline constexpr uint32_t MM_HIENGLISH = 5;
inline constexpr uint32_t MM_TWIPS = 6;
inline constexpr uint32_t MM_ISOTROPIC = 7;
inline constexpr uint32_t MM_ANISOTROPIC = 8;

// ExtTextOutOptions (MS-EMF 2.1.11).
inline constexpr uint32_t ETO_OPAQUE = 0x0002;
inline constexpr uint32_t ETO_CLIPPED = 0x0004;
inline constexpr uint32_t ETO_GLYPH_INDEX = 0x0010;
inline constexpr uint32_t ETO_RTLREADING = 0x0080;
inline constexpr uint32_t ETO_NO_RECT = 0x0100;      // EmrText has no Rectangle field
inline constexpr uint32_t ETO_SMALL_CHARS = 0x0200;  // EMR_SMALLTEXTOUT: 8-bit characters
inline constexpr uint32_t ETO_NUMERICSLOCAL = 0x0400;
inline constexpr uint32_t ETO_NUMERICSLATIN = 0x0800;
inline constexpr uint32_t ETO_IGNORELANGUAGE = 0x1000;
inline constexpr uint32_t ETO_PDY = 0x2000;  // the dx array holds x and y advances
inline constexpr uint32_t ETO_REVERSE_INDEX_MAP = 0x10000;

// ModifyWorldTransformMode.
inline constexpr uint32_t MWT_IDENTITY = 1;
inline constexpr uint32_t MWT_LEFTMULTIPLY = 2;
inline constexpr uint32_t MWT_RIGHTMULTIPLY = 3;
inline constexpr uint32_t MWT_SET = 4;

// PenStyle: line style in the low four bits, end cap in 0x0F00, line join
// in 0xF000, pen type (cosmetic 0 or geometric) in 0x000F0000.
inline constexpr uint32_t PS_SOLID = 0;
inline constexpr uint32_t PS_DASH = 1;
inline constexpr uint32_t PS_DOT = 2;
inline constexpr uint32_t PS_DASHDOT = 3;
inline constexpr uint32_t PS_DASHDOTDOT = 4;
inline constexpr uint32_t PS_NULL = 5;
inline constexpr uint32_t PS_INSIDEFRAME = 6;
inline constexpr uint32_t PS_USERSTYLE = 7;
inline constexpr uint32_t PS_ALTERNATE = 8;
inline constexpr uint32_t PS_STYLE_MASK = 0x0000000F;
inline constexpr uint32_t PS_ENDCAP_MASK = 0x00000F00;
inline constexpr uint32_t PS_JOIN_MASK = 0x0000F000;
inline constexpr uint32_t PS_TYPE_MASK = 0x000F0000;
inline constexpr uint32_t PS_GEOMETRIC = 0x00010000;

// BrushStyle.
inline constexpr uint32_t BS_SOLID = 0;
inline constexpr uint32_t BS_NULL = 1;
inline constexpr uint32_t BS_HATCHED = 2;
inline constexpr uint32_t BS_PATTERN = 3;
inline constexpr uint32_t BS_DIBPATTERN = 5;
inline constexpr uint32_t BS_DIBPATTERNPT = 6;

// StockObject indexes: an object index with the high bit set names a stock object.
inline constexpr uint32_t STOCK_OBJECT_FLAG = 0x80000000;
inline constexpr uint32_t WHITE_BRUSH = 0x80000000;
inline constexpr uint32_t LTGRAY_BRUSH = 0x80000001;
inline constexpr uint32_t GRAY_BRUSH = 0x80000002;
inline constexpr uint32_t DKGRAY_BRUSH = 0x80000003;
inline constexpr uint32_t BLACK_BRUSH = 0x80000004;
inline constexpr uint32_t NULL_BRUSH = 0x80000005;
inline constexpr uint32_t WHITE_PEN = 0x80000006;
inline constexpr uint32_t BLACK_PEN = 0x80000007;
inline constexpr uint32_t NULL_PEN = 0x80000008;
inline constexpr uint32_t OEM_FIXED_FONT = 0x8000000A;
inline constexpr uint32_t ANSI_FIXED_FONT = 0x8000000B;
inline constexpr uint32_t ANSI_VAR_FONT = 0x8000000C;
inline constexpr uint32_t SYSTEM_FONT = 0x8000000D;
inline constexpr uint32_t DEVICE_DEFAULT_FONT = 0x8000000E;
inline constexpr uint32_t DEFAULT_PALETTE = 0x8000000F;
inline constexpr uint32_t SYSTEM_FIXED_FONT = 0x80000010;
inline constexpr uint32_t DEFAULT_GUI_FONT = 0x80000011;
inline constexpr uint32_t DC_BRUSH = 0x80000012;
inline constexpr uint32_t DC_PEN = 0x80000013;

// LogFont fields.
inline constexpr uint8_t ANSI_CHARSET = 0;
inline constexpr uint8_t DEFAULT_CHARSET = 1;
inline constexpr uint8_t OUT_DEFAULT_PRECIS = 0;
inline constexpr uint8_t OUT_TT_PRECIS = 4;
inline constexpr uint8_t CLIP_DEFAULT_PRECIS = 0;
inline constexpr uint8_t DEFAULT_QUALITY = 0;
inline constexpr uint8_t PROOF_QUALITY = 2;

// DIB (MS-WMF 2.1.1.7 Compression, 2.2.2.3 BitmapInfoHeader).
inline constexpr uint32_t BI_RGB = 0;
inline constexpr uint32_t BI_RLE8 = 1;
inline constexpr uint32_t BI_RLE4 = 2;
inline constexpr uint32_t BI_BITFIELDS = 3;
inline constexpr uint32_t BI_JPEG = 4;
inline constexpr uint32_t BI_PNG = 5;
inline constexpr uint32_t DIB_RGB_COLORS = 0;
inline constexpr uint32_t DIB_PAL_COLORS = 1;

// Identifier at the start of an EMR_GDICOMMENT's data.
inline constexpr uint32_t EMR_COMMENT_EMFPLUS = 0x2B464D45;  // "EMF+"
inline constexpr uint32_t EMR_COMMENT_EMFSPOOL = 0x00000000;
inline constexpr uint32_t EMR_COMMENT_PUBLIC = 0x43494447;  // "GDIC"

}  // namespace cvp::emf
