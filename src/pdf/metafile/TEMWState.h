#pragma once
// The drawing state a metafile's records set, as its drawing context holds
// it: saved and restored as a whole by SAVEDC and RESTOREDC.

#include <cstdint>
#include <memory>
#include <vector>

#include "emf/EmfRecords.h"
#include "pdf/metafile/TEMWMapping.h"
#include "pdf/metafile/TEMWObjects.h"
#include "pdf/metafile/TEMWPath.h"

namespace cvp::pdf {

// One part of a clip: a path, or with Rest the union of this path and the
// parts that follow. Immutable and shared between clips and saved states, so
// that a union adds only its new path and no clip change copies old ones.
struct TEMWClipShape {
    std::shared_ptr<const TEMWPath> Path;  // drawing coordinates
    bool EvenOdd = false;
    // The first figure is the outside and the others are holes cut from it.
    bool Exclude = false;
    // Every figure winds as "re" does (holes the other way): unions of such
    // parts are exact under the nonzero rule.
    bool Wound = false;
    std::shared_ptr<const TEMWClipShape> Rest;

    TEMWClipShape() = default;
    TEMWClipShape(const TEMWClipShape&) = delete;
    TEMWClipShape& operator=(const TEMWClipShape&) = delete;
    ~TEMWClipShape();
};
using TEMWClipShapeRef = std::shared_ptr<const TEMWClipShape>;

// A clip: the intersection of its items. Shared between saved states and
// never changed once made, so that its identity tells whether it changed.
struct TEMWClip {
    std::vector<TEMWClipShapeRef> Items;
};
using TEMWClipRef = std::shared_ptr<const TEMWClip>;  // null: no clip

enum THorzAlign { haLeft, haCenter, haRight };
enum TVertAlign { vaTop, vaBaseline, vaBottom };

struct TEMWTextAlign {
    THorzAlign Horizontal = haLeft;
    TVertAlign Vertical = vaTop;
    bool UpdateCP = false;
};
TEMWTextAlign DecodeTextAlign(uint32_t mode);

struct TEMWDCState {
    TEMWMapping Mapping;
    TEMWPen Pen;
    TEMWBrush Brush;
    emf::LogFontW Font = DefaultLogFont();
    uint32_t TextColor = 0;
    uint32_t BkColor = 0xFFFFFF;
    bool BkOpaque = true;
    uint32_t TextAlign = 0;
    bool FillAlternate = true;  // even-odd
    uint32_t Rop2 = 13;         // copy pen
    uint32_t StretchMode = 1;
    bool ArcClockwise = false;
    double CurX = 0, CurY = 0;  // current position, logical
    TEMWClipRef Clip;
};

}  // namespace cvp::pdf
