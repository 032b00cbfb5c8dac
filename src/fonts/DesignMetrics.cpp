#include "fonts/DesignMetrics.h"

#include <algorithm>

namespace cvp::fonts {

int ScaleDesignUnits(int64_t value, int emPx, int unitsPerEm) {
    if (unitsPerEm <= 0) {
        return 0;
    }
    const int64_t scaled = value * emPx;
    const int64_t half = unitsPerEm / 2;
    const int64_t rounded =
        scaled >= 0 ? (scaled + half) / unitsPerEm : -((-scaled + half) / unitsPerEm);
    return static_cast<int>(rounded);
}

FontMetrics ComputeMetrics(const DesignMetrics& design, int emPx) {
    // Every value is scaled from design units on its own and rounded to the
    // nearest pixel (halves away from zero); height and internal leading are
    // then derived from the rounded ascent and descent, so that
    // ascent + descent == height and height - em == internal leading hold exactly.
    const int hheaAscent = design.hheaAscender;
    const int hheaDescent = -design.hheaDescender;
    const bool useOs2 = design.hasOs2 && design.winAscent + design.winDescent > 0;
    const int ascentUnits = useOs2 ? design.winAscent : hheaAscent;
    const int descentUnits = useOs2 ? design.winDescent : hheaDescent;
    // The line gap beyond what the Windows cell already covers compared with
    // the typographic one.
    const int extraGap = useOs2 ? design.hheaLineGap - ((design.winAscent + design.winDescent) -
                                                        (hheaAscent + hheaDescent))
                                : design.hheaLineGap;

    FontMetrics metrics;
    metrics.emHeight = emPx;
    metrics.ascent = ScaleDesignUnits(ascentUnits, emPx, design.unitsPerEm);
    metrics.descent = ScaleDesignUnits(descentUnits, emPx, design.unitsPerEm);
    metrics.height = metrics.ascent + metrics.descent;
    metrics.internalLeading = metrics.height - emPx;
    metrics.externalLeading = ScaleDesignUnits(std::max(0, extraGap), emPx, design.unitsPerEm);
    return metrics;
}

}  // namespace cvp::fonts
