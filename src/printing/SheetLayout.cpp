/*
 * Fits numberUp pages onto one sheet and places one of them. ChooseGrid tries each near-square
 * columns-by-rows split, with the sheet both upright and turned, and keeps the split with the
 * largest uniform scale. PlaceCell maps the index through the reading order to a cell and centres
 * the scaled page in it. For a turned grid it then rotates the result back into sheet coordinates.
 */
#include "printing/SheetLayout.h"

#include <utility>
#include <vector>

namespace cvp::printing {

namespace {

struct Grid {
    int cols = 1;
    int rows = 1;
    bool turned = false;
    double scale = 1;
};

// The grid that gives the largest pages; untouched pages win a tie.
Grid ChooseGrid(int numberUp, double sheetW, double sheetH, double pageW, double pageH) {
    // For 6, the splits 1x6 and 6x1 fail the test, which leaves (2,3) and (3,2).
    std::vector<std::pair<int, int>> shapes;
    for (int cols = 1; cols <= numberUp; ++cols)
        if (numberUp % cols == 0) {
            int rows = numberUp / cols;
            // Only near-square grids: 2 is 2x1, 6 is 3x2, 16 is 4x4.
            if (cols <= rows * 2 && rows <= cols * 2)
                shapes.emplace_back(cols, rows);
        }
    Grid best;
    // Starting below any real scale makes the first shape win.
    best.scale = -1;
    for (bool turned : {false, true}) {
        double w = turned ? sheetH : sheetW;
        double h = turned ? sheetW : sheetH;
        for (auto [cols, rows] : shapes) {
            double sx = w / cols / pageW;
            double sy = h / rows / pageH;
            double scale = sx < sy ? sx : sy;
            // A later grid must beat the best by more than 0.01 %, so on a near tie the earlier,
            // untouched one stays. Take an A4 page on A4 paper, 2 up: upright, both grids scale
            // 0.5. Turned, 2x1 gives min(842/2/595, 595/842) ≈ 0.707 and wins.
            if (scale > best.scale * 1.0001)
                best = {cols, rows, turned, scale};
        }
    }
    return best;
}

}  // namespace

TPlacement PlaceCell(int numberUp, const std::string& layout, double sheetW, double sheetH,
                     double pageW, double pageH, int index) {
    TPlacement p;
    if (numberUp <= 1 || pageW <= 0 || pageH <= 0) {
        p.width = pageW;
        p.height = pageH;
        return p;
    }
    Grid g = ChooseGrid(numberUp, sheetW, sheetH, pageW, pageH);
    // Any layout string that is not exactly four characters falls back to left-to-right,
    // top-to-bottom.
    const std::string order = layout.size() == 4 ? layout : "lrtb";
    const bool acrossFirst = order[0] == 'l' || order[0] == 'r';
    const bool rightToLeft = order.find("rl") != std::string::npos;
    const bool bottomUp = order.find("bt") != std::string::npos;
    // Down-first orders fill columns, so in a 3x2 grid index 3 goes to column 1, row 1.
    int col = acrossFirst ? index % g.cols : index / g.rows;
    int row = acrossFirst ? index / g.cols : index % g.rows;
    if (rightToLeft)
        col = g.cols - 1 - col;
    if (bottomUp)
        row = g.rows - 1 - row;

    const double frameW = g.turned ? sheetH : sheetW;
    const double frameH = g.turned ? sheetW : sheetH;
    const double cellW = frameW / g.cols;
    const double cellH = frameH / g.rows;
    const double s = g.scale;
    const double w = pageW * s;
    const double h = pageH * s;
    const double left = col * cellW + (cellW - w) / 2;
    const double top = row * cellH + (cellH - h) / 2;
    if (!g.turned) {
        p = {s, 0, 0, s, left, top, left, top, w, h};
        return p;
    }
    // A quarter turn anticlockwise: the pages' top edge runs up the sheet's
    // left side, as a landscape sheet lies in portrait.
    p.a = 0;
    p.b = -s;
    p.c = s;
    p.d = 0;
    p.e = top;
    p.f = sheetH - left;
    p.left = top;
    p.top = sheetH - left - w;
    p.width = h;
    p.height = w;
    return p;
}

}  // namespace cvp::printing
