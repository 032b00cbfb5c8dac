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

// A clip: the intersection of its items. Shared between saved states and
// never changed once made, so that its identity tells whether it changed.
struct TEMWClip {
    struct TItem {
        TEMWPath Path;  // drawing coordinates
        bool EvenOdd = false;
    };
    std::vector<TItem> Items;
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
