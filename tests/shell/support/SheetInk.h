#pragma once
// Where a page's ink lies on the screen: on its own sheet in page view, and
// in a cell of a side of paper in sheet view.

#include <QImage>
#include <QRect>
#include <QTransform>
#include <algorithm>
#include <cstdlib>

#include "pageprinter/PreviewGeometry.h"
#include "printing/SheetLayout.h"

namespace cvp::shell::testing {

// The box round the dark pixels in the area; empty when there are none.
inline QRect InkBox(const QImage& image, QRect area) {
    area = area.intersected(image.rect());
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

// The paper inside its one-pixel outline.
inline QRect InsideOutline(const cvp::pageprinter::TPreviewRect& sheet) {
    return QRect(sheet.left + 1, sheet.top + 1, sheet.Width() - 2, sheet.Height() - 2);
}

// A page's ink, measured from its sheet's corner in page view.
inline QRect PageInk(const QImage& image, const cvp::pageprinter::TPreviewRect& sheet) {
    return InkBox(image, InsideOutline(sheet)).translated(-sheet.left, -sheet.top);
}

struct TCellInk {
    QRect cell;  // the small page's box on the screen
    QRect ink;   // where the page's ink should be
};

// Cell `index` of a side with `numberUp` pages in the usual order, on the
// sheet as the screen shows it.
inline TCellInk PlacedInk(const cvp::pageprinter::TPreviewRect& sheet, int numberUp, int index,
                          const QRect& pageInk) {
    const double w = sheet.Width(), h = sheet.Height();
    const auto p = cvp::printing::PlaceCell(numberUp, "lrtb", w, h, w, h, index);
    const QTransform place(p.a, p.b, p.c, p.d, p.e + sheet.left, p.f + sheet.top);
    return {QRectF(sheet.left + p.left, sheet.top + p.top, p.width, p.height).toAlignedRect(),
            place.mapRect(QRectF(pageInk)).toAlignedRect()};
}

// Each edge within `tolerance` pixels: text drawn smaller is hinted anew.
inline bool SameBox(const QRect& a, const QRect& b, int tolerance = 4) {
    return !a.isEmpty() && !b.isEmpty() && std::abs(a.left() - b.left()) <= tolerance &&
           std::abs(a.top() - b.top()) <= tolerance &&
           std::abs(a.right() - b.right()) <= tolerance &&
           std::abs(a.bottom() - b.bottom()) <= tolerance;
}

}  // namespace cvp::shell::testing
