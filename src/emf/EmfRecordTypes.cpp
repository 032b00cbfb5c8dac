#include "emf/EmfRecordTypes.h"

#include <array>

namespace cvp::emf {

const char* RecordTypeName(uint32_t type) {
    static constexpr std::array<const char*, EMR_MAX + 1> kNames = {
        nullptr,  // 0
        "HEADER",
        "POLYBEZIER",
        "POLYGON",
        "POLYLINE",
        "POLYBEZIERTO",
        "POLYLINETO",
        "POLYPOLYLINE",
        "POLYPOLYGON",
        "SETWINDOWEXTEX",
        "SETWINDOWORGEX",
        "SETVIEWPORTEXTEX",
        "SETVIEWPORTORGEX",
        "SETBRUSHORGEX",
        "EOF",
        "SETPIXELV",
        "SETMAPPERFLAGS",
        "SETMAPMODE",
        "SETBKMODE",
        "SETPOLYFILLMODE",
        "SETROP2",
        "SETSTRETCHBLTMODE",
        "SETTEXTALIGN",
        "SETCOLORADJUSTMENT",
        "SETTEXTCOLOR",
        "SETBKCOLOR",
        "OFFSETCLIPRGN",
        "MOVETOEX",
        "SETMETARGN",
        "EXCLUDECLIPRECT",
        "INTERSECTCLIPRECT",
        "SCALEVIEWPORTEXTEX",
        "SCALEWINDOWEXTEX",
        "SAVEDC",
        "RESTOREDC",
        "SETWORLDTRANSFORM",
        "MODIFYWORLDTRANSFORM",
        "SELECTOBJECT",
        "CREATEPEN",
        "CREATEBRUSHINDIRECT",
        "DELETEOBJECT",
        "ANGLEARC",
        "ELLIPSE",
        "RECTANGLE",
        "ROUNDRECT",
        "ARC",
        "CHORD",
        "PIE",
        "SELECTPALETTE",
        "CREATEPALETTE",
        "SETPALETTEENTRIES",
        "RESIZEPALETTE",
        "REALIZEPALETTE",
        "EXTFLOODFILL",
        "LINETO",
        "ARCTO",
        "POLYDRAW",
        "SETARCDIRECTION",
        "SETMITERLIMIT",
        "BEGINPATH",
        "ENDPATH",
        "CLOSEFIGURE",
        "FILLPATH",
        "STROKEANDFILLPATH",
        "STROKEPATH",
        "FLATTENPATH",
        "WIDENPATH",
        "SELECTCLIPPATH",
        "ABORTPATH",
        nullptr,  // 69
        "GDICOMMENT",
        "FILLRGN",
        "FRAMERGN",
        "INVERTRGN",
        "PAINTRGN",
        "EXTSELECTCLIPRGN",
        "BITBLT",
        "STRETCHBLT",
        "MASKBLT",
        "PLGBLT",
        "SETDIBITSTODEVICE",
        "STRETCHDIBITS",
        "EXTCREATEFONTINDIRECTW",
        "EXTTEXTOUTA",
        "EXTTEXTOUTW",
        "POLYBEZIER16",
        "POLYGON16",
        "POLYLINE16",
        "POLYBEZIERTO16",
        "POLYLINETO16",
        "POLYPOLYLINE16",
        "POLYPOLYGON16",
        "POLYDRAW16",
        "CREATEMONOBRUSH",
        "CREATEDIBPATTERNBRUSHPT",
        "EXTCREATEPEN",
        "POLYTEXTOUTA",
        "POLYTEXTOUTW",
        "SETICMMODE",
        "CREATECOLORSPACE",
        "SETCOLORSPACE",
        "DELETECOLORSPACE",
        "GLSRECORD",
        "GLSBOUNDEDRECORD",
        "PIXELFORMAT",
        "DRAWESCAPE",
        "EXTESCAPE",
        nullptr,  // 107
        "SMALLTEXTOUT",
        "FORCEUFIMAPPING",
        "NAMEDESCAPE",
        "COLORCORRECTPALETTE",
        "SETICMPROFILEA",
        "SETICMPROFILEW",
        "ALPHABLEND",
        "SETLAYOUT",
        "TRANSPARENTBLT",
        nullptr,  // 117
        "GRADIENTFILL",
        "SETLINKEDUFIS",
        "SETTEXTJUSTIFICATION",
        "COLORMATCHTOTARGETW",
        "CREATECOLORSPACEW",
    };
    static_assert(kNames[EMR_EOF] != nullptr);
    return type < kNames.size() ? kNames[type] : nullptr;
}

uint32_t FixedRecordSize(uint32_t type) {
    switch (type) {
        case EMR_SAVEDC:
        case EMR_BEGINPATH:
        case EMR_ENDPATH:
        case EMR_CLOSEFIGURE:
        case EMR_FLATTENPATH:
        case EMR_WIDENPATH:
        case EMR_ABORTPATH:
        case EMR_REALIZEPALETTE:
        case EMR_SETMETARGN:
            return 8;
        case EMR_SETMAPPERFLAGS:
        case EMR_SETMAPMODE:
        case EMR_SETBKMODE:
        case EMR_SETPOLYFILLMODE:
        case EMR_SETROP2:
        case EMR_SETSTRETCHBLTMODE:
        case EMR_SETTEXTALIGN:
        case EMR_SETTEXTCOLOR:
        case EMR_SETBKCOLOR:
        case EMR_RESTOREDC:
        case EMR_SELECTOBJECT:
        case EMR_DELETEOBJECT:
        case EMR_SELECTPALETTE:
        case EMR_SETARCDIRECTION:
        case EMR_SETMITERLIMIT:
        case EMR_SELECTCLIPPATH:
        case EMR_SETICMMODE:
        case EMR_SETCOLORSPACE:
        case EMR_DELETECOLORSPACE:
        case EMR_SETLAYOUT:
            return 12;
        case EMR_SETWINDOWEXTEX:
        case EMR_SETWINDOWORGEX:
        case EMR_SETVIEWPORTEXTEX:
        case EMR_SETVIEWPORTORGEX:
        case EMR_SETBRUSHORGEX:
        case EMR_OFFSETCLIPRGN:
        case EMR_MOVETOEX:
        case EMR_LINETO:
        case EMR_RESIZEPALETTE:
            return 16;
        case EMR_SETPIXELV:
            return 20;
        case EMR_EXCLUDECLIPRECT:
        case EMR_INTERSECTCLIPRECT:
        case EMR_SCALEVIEWPORTEXTEX:
        case EMR_SCALEWINDOWEXTEX:
        case EMR_CREATEBRUSHINDIRECT:
        case EMR_ELLIPSE:
        case EMR_RECTANGLE:
        case EMR_EXTFLOODFILL:
        case EMR_FILLPATH:
        case EMR_STROKEANDFILLPATH:
        case EMR_STROKEPATH:
            return 24;
        case EMR_CREATEPEN:
        case EMR_ANGLEARC:
            return 28;
        case EMR_SETWORLDTRANSFORM:
        case EMR_ROUNDRECT:
            return 32;
        case EMR_MODIFYWORLDTRANSFORM:
            return 36;
        case EMR_ARC:
        case EMR_CHORD:
        case EMR_PIE:
        case EMR_ARCTO:
            return 40;
        default:
            return 0;
    }
}

}  // namespace cvp::emf
