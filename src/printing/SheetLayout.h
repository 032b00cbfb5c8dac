#pragma once
// Where each small page goes on a sheet with several pages per sheet. The
// pages are turned a quarter where that makes them larger (2 and 6 per
// sheet), and the order runs in the frame in which they stand upright.

#include <string>

namespace cvp::printing {

// x' = a x + c y + e, y' = b x + d y + f, with y growing downwards from the
// top-left corner, in the sheet's units.
struct TPlacement {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    // The small page's box on the sheet (its corners after the placement).
    double left = 0, top = 0, width = 0, height = 0;
};

// The placement of cell `index` (0-based) for a page of pageW x pageH on a
// sheet of sheetW x sheetH (pages and sheets of the same paper, usually).
TPlacement PlaceCell(int numberUp, const std::string& layout, double sheetW, double sheetH,
                     double pageW, double pageH, int index);

}  // namespace cvp::printing
