/*
 * Maps each EMF record type number to one row of a constant table that holds its name, its fixed
 * record size (0 when the size varies) and its body layout. Every lookup goes through
 * FindRecordKind, which turns away numbers past the table's end and the gap rows whose name is
 * null. The three accessors then read one field each, or return nullptr, 0 or Unknown for a number
 * that was turned away. A row's position is its type number, so rows must stay in type order, and
 * gaps must keep their null placeholder rows.
 */
#include "emf/EmfRecordTypes.h"

#include <array>

namespace cvp::emf {

namespace {

// Indexed by record type. Names, the reader's size check and the record
// check all read this one table, so they cannot disagree about a type.
constexpr std::array<RecordKind, EMR_MAX + 1> kRecordKinds = {{
    {nullptr, 0, RecordLayout::Unknown},  // 0
    {"HEADER", 0, RecordLayout::Header},
    {"POLYBEZIER", 0, RecordLayout::Poly},
    {"POLYGON", 0, RecordLayout::Poly},
    {"POLYLINE", 0, RecordLayout::Poly},
    {"POLYBEZIERTO", 0, RecordLayout::Poly},
    {"POLYLINETO", 0, RecordLayout::Poly},
    {"POLYPOLYLINE", 0, RecordLayout::PolyPoly},
    {"POLYPOLYGON", 0, RecordLayout::PolyPoly},
    {"SETWINDOWEXTEX", 16, RecordLayout::Size},
    {"SETWINDOWORGEX", 16, RecordLayout::Point},
    {"SETVIEWPORTEXTEX", 16, RecordLayout::Size},
    {"SETVIEWPORTORGEX", 16, RecordLayout::Point},
    {"SETBRUSHORGEX", 16, RecordLayout::Point},
    {"EOF", 0, RecordLayout::Eof},
    {"SETPIXELV", 20, RecordLayout::SetPixelV},
    {"SETMAPPERFLAGS", 12, RecordLayout::U32Param},
    {"SETMAPMODE", 12, RecordLayout::U32Param},
    {"SETBKMODE", 12, RecordLayout::U32Param},
    {"SETPOLYFILLMODE", 12, RecordLayout::U32Param},
    {"SETROP2", 12, RecordLayout::U32Param},
    {"SETSTRETCHBLTMODE", 12, RecordLayout::U32Param},
    {"SETTEXTALIGN", 12, RecordLayout::U32Param},
    {"SETCOLORADJUSTMENT", 0, RecordLayout::Other},
    {"SETTEXTCOLOR", 12, RecordLayout::U32Param},
    {"SETBKCOLOR", 12, RecordLayout::U32Param},
    {"OFFSETCLIPRGN", 16, RecordLayout::Point},
    {"MOVETOEX", 16, RecordLayout::Point},
    {"SETMETARGN", 8, RecordLayout::Other},
    {"EXCLUDECLIPRECT", 24, RecordLayout::Rect},
    {"INTERSECTCLIPRECT", 24, RecordLayout::Rect},
    {"SCALEVIEWPORTEXTEX", 24, RecordLayout::ScaleExt},
    {"SCALEWINDOWEXTEX", 24, RecordLayout::ScaleExt},
    {"SAVEDC", 8, RecordLayout::Other},
    {"RESTOREDC", 12, RecordLayout::RestoreDC},
    {"SETWORLDTRANSFORM", 32, RecordLayout::Transform},
    {"MODIFYWORLDTRANSFORM", 36, RecordLayout::Transform},
    {"SELECTOBJECT", 12, RecordLayout::ObjectIndex},
    {"CREATEPEN", 28, RecordLayout::CreatePen},
    {"CREATEBRUSHINDIRECT", 24, RecordLayout::CreateBrushIndirect},
    {"DELETEOBJECT", 12, RecordLayout::ObjectIndex},
    {"ANGLEARC", 28, RecordLayout::AngleArc},
    {"ELLIPSE", 24, RecordLayout::Rect},
    {"RECTANGLE", 24, RecordLayout::Rect},
    {"ROUNDRECT", 32, RecordLayout::RoundRect},
    {"ARC", 40, RecordLayout::Arc},
    {"CHORD", 40, RecordLayout::Arc},
    {"PIE", 40, RecordLayout::Arc},
    {"SELECTPALETTE", 12, RecordLayout::ObjectIndex},
    {"CREATEPALETTE", 0, RecordLayout::CreatePalette},
    {"SETPALETTEENTRIES", 0, RecordLayout::Other},
    {"RESIZEPALETTE", 16, RecordLayout::Other},
    {"REALIZEPALETTE", 8, RecordLayout::Other},
    {"EXTFLOODFILL", 24, RecordLayout::Other},
    {"LINETO", 16, RecordLayout::Point},
    {"ARCTO", 40, RecordLayout::Arc},
    {"POLYDRAW", 0, RecordLayout::PolyDraw},
    {"SETARCDIRECTION", 12, RecordLayout::U32Param},
    {"SETMITERLIMIT", 12, RecordLayout::U32Param},
    {"BEGINPATH", 8, RecordLayout::Other},
    {"ENDPATH", 8, RecordLayout::Other},
    {"CLOSEFIGURE", 8, RecordLayout::Other},
    {"FILLPATH", 24, RecordLayout::Rect},
    {"STROKEANDFILLPATH", 24, RecordLayout::Rect},
    {"STROKEPATH", 24, RecordLayout::Rect},
    {"FLATTENPATH", 8, RecordLayout::Other},
    {"WIDENPATH", 8, RecordLayout::Other},
    {"SELECTCLIPPATH", 12, RecordLayout::U32Param},
    {"ABORTPATH", 8, RecordLayout::Other},
    {nullptr, 0, RecordLayout::Unknown},  // 69
    {"GDICOMMENT", 0, RecordLayout::Comment},
    {"FILLRGN", 0, RecordLayout::RegionPaint},
    {"FRAMERGN", 0, RecordLayout::RegionPaint},
    {"INVERTRGN", 0, RecordLayout::RegionPaint},
    {"PAINTRGN", 0, RecordLayout::RegionPaint},
    {"EXTSELECTCLIPRGN", 0, RecordLayout::ExtSelectClipRgn},
    {"BITBLT", 0, RecordLayout::Blt},
    {"STRETCHBLT", 0, RecordLayout::Blt},
    {"MASKBLT", 0, RecordLayout::Other},
    {"PLGBLT", 0, RecordLayout::Other},
    {"SETDIBITSTODEVICE", 0, RecordLayout::SetDIBitsToDevice},
    {"STRETCHDIBITS", 0, RecordLayout::StretchDIBits},
    {"EXTCREATEFONTINDIRECTW", 0, RecordLayout::ExtCreateFontIndirectW},
    {"EXTTEXTOUTA", 0, RecordLayout::ExtTextOut},
    {"EXTTEXTOUTW", 0, RecordLayout::ExtTextOut},
    {"POLYBEZIER16", 0, RecordLayout::Poly},
    {"POLYGON16", 0, RecordLayout::Poly},
    {"POLYLINE16", 0, RecordLayout::Poly},
    {"POLYBEZIERTO16", 0, RecordLayout::Poly},
    {"POLYLINETO16", 0, RecordLayout::Poly},
    {"POLYPOLYLINE16", 0, RecordLayout::PolyPoly},
    {"POLYPOLYGON16", 0, RecordLayout::PolyPoly},
    {"POLYDRAW16", 0, RecordLayout::PolyDraw},
    {"CREATEMONOBRUSH", 0, RecordLayout::CreatePatternBrush},
    {"CREATEDIBPATTERNBRUSHPT", 0, RecordLayout::CreatePatternBrush},
    {"EXTCREATEPEN", 0, RecordLayout::ExtCreatePen},
    {"POLYTEXTOUTA", 0, RecordLayout::PolyTextOut},
    {"POLYTEXTOUTW", 0, RecordLayout::PolyTextOut},
    {"SETICMMODE", 12, RecordLayout::U32Param},
    {"CREATECOLORSPACE", 0, RecordLayout::Other},
    {"SETCOLORSPACE", 12, RecordLayout::U32Param},
    {"DELETECOLORSPACE", 12, RecordLayout::U32Param},
    {"GLSRECORD", 0, RecordLayout::Other},
    {"GLSBOUNDEDRECORD", 0, RecordLayout::Other},
    {"PIXELFORMAT", 0, RecordLayout::Other},
    {"DRAWESCAPE", 0, RecordLayout::Other},
    {"EXTESCAPE", 0, RecordLayout::Other},
    {nullptr, 0, RecordLayout::Unknown},  // 107
    {"SMALLTEXTOUT", 0, RecordLayout::SmallTextOut},
    {"FORCEUFIMAPPING", 0, RecordLayout::Other},
    {"NAMEDESCAPE", 0, RecordLayout::Other},
    {"COLORCORRECTPALETTE", 0, RecordLayout::Other},
    {"SETICMPROFILEA", 0, RecordLayout::Other},
    {"SETICMPROFILEW", 0, RecordLayout::Other},
    {"ALPHABLEND", 0, RecordLayout::Blt},
    {"SETLAYOUT", 12, RecordLayout::U32Param},
    {"TRANSPARENTBLT", 0, RecordLayout::Blt},
    {nullptr, 0, RecordLayout::Unknown},  // 117
    {"GRADIENTFILL", 0, RecordLayout::GradientFill},
    {"SETLINKEDUFIS", 0, RecordLayout::Other},
    {"SETTEXTJUSTIFICATION", 0, RecordLayout::Other},
    {"COLORMATCHTOTARGETW", 0, RecordLayout::Other},
    {"CREATECOLORSPACEW", 0, RecordLayout::Other},
}};

// Compile-time checks on the table's alignment: slot 14 must hold a named row and slot 27 a
// 16-byte one. For example, a row dropped anywhere before 27 would move SETMETARGN (8) into slot
// 27 and stop the build.
static_assert(kRecordKinds[EMR_EOF].name != nullptr);
static_assert(kRecordKinds[EMR_MOVETOEX].fixedSize == 16);

}  // namespace

// Returns a pointer into the static table, so it stays valid for the program's life, and callers
// must not free it.
const RecordKind* FindRecordKind(uint32_t type) {
    // The size test comes first, so the index is never read past the end; type is unsigned, so no
    // lower bound is needed. For example, 123 fails the size test, while 0, 69, 107 and 117 reach
    // their placeholder rows and fail the null-name test.
    if (type >= kRecordKinds.size() || kRecordKinds[type].name == nullptr)
        return nullptr;
    // Only rows for assigned numbers get here, so every returned row has a non-null name.
    return &kRecordKinds[type];
}

// Example: RecordTypeName(84) yields "EXTTEXTOUTW", and RecordTypeName(69) yields nullptr.
const char* RecordTypeName(uint32_t type) {
    const RecordKind* kind = FindRecordKind(type);
    // The pointer refers to a string literal in the table; callers may keep it but must not free
    // it.
    return kind ? kind->name : nullptr;
}

// A result of 0 means either a variable-size type or an unassigned number, and this call alone
// cannot tell them apart; use FindRecordKind for that. For example, SETBKMODE (18) gives 12, while
// POLYGON (3) and 69 both give 0.
uint32_t FixedRecordSize(uint32_t type) {
    const RecordKind* kind = FindRecordKind(type);
    // A nonzero result comes straight from the table row, so the reader's size check and the names
    // cannot disagree about a type.
    return kind ? kind->fixedSize : 0;
}

// Unknown comes back only for unassigned or out-of-range numbers. Assigned types whose bodies are
// not read give Other, so callers can skip those without treating them as bad input.
RecordLayout RecordLayoutOf(uint32_t type) {
    const RecordKind* kind = FindRecordKind(type);
    // For example, 62 (FILLPATH) gives Rect and shares the parser of ELLIPSE and RECTANGLE, while
    // 200 gives Unknown.
    return kind ? kind->layout : RecordLayout::Unknown;
}

}  // namespace cvp::emf
