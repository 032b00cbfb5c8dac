#pragma once
// Windows-style line metrics from a face's design-unit values, scaled
// linearly to an em height in pixels.

#include <cstdint>

#include "fonts/FontService.h"

namespace cvp::fonts {

// The vertical values of a face in design units, as the OS/2 and hhea tables
// hold them.
struct DesignMetrics {
    int unitsPerEm = 0;
    bool hasOs2 = false;
    int winAscent = 0;   // OS/2 usWinAscent
    int winDescent = 0;  // OS/2 usWinDescent, positive below the baseline
    int hheaAscender = 0;
    int hheaDescender = 0;  // negative below the baseline
    int hheaLineGap = 0;
};

// value × emPx / unitsPerEm, rounded to the nearest integer, halves away from zero.
int ScaleDesignUnits(int64_t value, int emPx, int unitsPerEm);

FontMetrics ComputeMetrics(const DesignMetrics& design, int emPx);

}  // namespace cvp::fonts
