// The preview's sheet view: one side of paper at a time, its pages placed in
// their cells as the print job places them.

#include <QPainter>
#include <QScrollBar>
#include <QTransform>
#include <cmath>
#include <exception>
#include <string>

#include "pageprinter/EPagePrinter.h"
#include "printing/SheetLayout.h"
#include "shell/preview/EmfPainter.h"
#include "shell/preview/TPreviewPanel.h"

namespace cvp::shell {

using cvp::pageprinter::TPreviewLayout;

namespace {

// Scales position and size alike about the origin, so it suits rectangles already measured from a
// sheet's own corner.
QRectF Scaled(const QRectF& r, double s) {
    return {r.x() * s, r.y() * s, r.width() * s, r.height() * s};
}

}  // namespace

const TPreviewSheets& TPreviewPanel::Sheets() const {
    // Every read replans when the count or the options have moved. A positive passPage_ goes in as
    // growing, which lets Update hold off on replanning.
    sheets_.Update(pp_.PageCount(), sheetOptions_, passPage_ > 0);
    return sheets_;
}

void TPreviewPanel::SetSheetView(bool on) {
    if (on == sheetView_)
        return;
    sheetView_ = on;
    // Dropping the remembered side makes ShownSheet fall back to the side holding the shown page.
    sheet_ = 0;
    viewport()->update();
}

void TPreviewPanel::SetSheetOptions(const cvp::printing::TSheetOptions& options) {
    if (options == sheetOptions_)
        return;
    sheetOptions_ = options;
    // A new plan may number its sides differently, so the remembered side no longer applies.
    sheet_ = 0;
    viewport()->update();
}

int TPreviewPanel::SheetCount() const {
    return Sheets().Count();
}

int TPreviewPanel::ShownSheet() const {
    const TPreviewSheets& sheets = Sheets();
    if (sheets.Count() == 0)
        return 0;
    // The remembered side is used only while it is in range, the shown page is still the one it
    // was stored with, and the plan has not changed. This keeps a side picked by number, a blank
    // one included, on show until the page or the plan moves.
    if (sheet_ >= 1 && sheet_ <= sheets.Count() && sheetPage_ == ShownPage() &&
        sheetGeneration_ == sheets.Generation())
        return sheet_;
    return sheets.SheetHolding(ShownPage());
}

int TPreviewPanel::FirstPageOnSheet(int sheet) const {
    return Sheets().FirstPageOn(sheet);
}

void TPreviewPanel::RememberSheet(int sheet) {
    sheet_ = sheet;
    sheetPage_ = ShownPage();
    sheetGeneration_ = Sheets().Generation();
}

void TPreviewPanel::GoToSheet(int sheet) {
    const int count = SheetCount();
    if (count == 0)
        return;
    // An out-of-range number raises the page printer's error with a message for the user; an empty
    // plan is ignored without one.
    if (sheet < 1 || sheet > count)
        throw cvp::pageprinter::EPagePrinter("Enter a sheet number from 1 to " +
                                             std::to_string(count));
    // The page printer's page follows, so that what goes by the page (the
    // place kept over a new layout, where Find starts) starts from this side.
    if (const int first = Sheets().FirstPageOn(sheet); first > 0 && passPage_ > 0)
        SetPassPage(first);
    else if (first > 0)
        pp_.GoToPage(first);
    else
        UpdateScrollBars();
    // Stored after the page has moved, so sheetPage_ holds the new shown page and ShownSheet keeps
    // this side.
    RememberSheet(sheet);
    viewport()->update();
}

// Maps a page sheet's own coordinates into one cell of the shown sheet: PlaceCell's affine for a
// w-by-h page in a w-by-h sheet, then a shift to the sheet's on-screen corner. With numberUp of 1
// or less, p keeps its default values.
QTransform TPreviewPanel::CellTransform(const TPreviewLayout& layout, int cell) const {
    const double w = layout.sheet.Width();
    const double h = layout.sheet.Height();
    cvp::printing::TPlacement p;
    if (sheetOptions_.numberUp > 1)
        p = cvp::printing::PlaceCell(sheetOptions_.numberUp, sheetOptions_.numberUpLayout, w, h, w,
                                     h, cell);
    return QTransform(p.a, p.b, p.c, p.d, p.e + layout.sheet.left, p.f + layout.sheet.top);
}

void TPreviewPanel::PaintSheetSide(QPainter& painter, const TPreviewLayout& layout) {
    const cvp::pageprinter::TSheetSide* side = Sheets().Side(ShownSheet());
    if (!side)
        return;
    // Where a page's recording and margins lie from its own sheet's corner.
    const QPointF corner(layout.sheet.left, layout.sheet.top);
    const QRectF recording = QRectF(layout.recording.left, layout.recording.top,
                                    layout.recording.Width(), layout.recording.Height())
                                 .translated(-corner);
    const auto& m = layout.margins;
    const QRectF margins = QRectF(m.left, m.top, m.Width() - 1, m.Height() - 1).translated(-corner);
    const QRectF wholePage(0, 0, layout.sheet.Width(), layout.sheet.Height());
    for (size_t cell = 0; cell < side->pages.size(); ++cell) {
        const int page = side->pages[cell];
        if (page < 1 || page > pp_.PageCount())
            continue;
        const QTransform place = CellTransform(layout, static_cast<int>(cell));
        // Length of the first column, which is the cell's scale with any rotation taken out.
        // Example: m11 0 and m12 0.5 give s 0.5.
        const double s = std::hypot(place.m11(), place.m12());
        // Written as a negation so that NaN is skipped too.
        if (!(s > 0))
            continue;
        painter.save();
        // The painter only turns; the scale goes into the target, so that
        // the text is drawn at the size it shows at.
        painter.setTransform(QTransform(place.m11() / s, place.m12() / s, place.m21() / s,
                                        place.m22() / s, place.dx(), place.dy()),
                             true);
        try {
            const auto graphic = pp_.PageGraphic(page);
            // The recording rectangle, multiplied by s, lands where the full placement would have
            // put it.
            PlayPageRecording(painter, *graphic, Scaled(recording, s));
            if (OnPagePainted)
                OnPagePainted(page);
        } catch (const std::exception&) {
            // an unreadable page leaves its cell blank
        }
        if (pp_.ShowMargins() && m.Width() > 1 && m.Height() > 1) {
            painter.setPen(QPen(QColor(192, 192, 192), 0, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(Scaled(margins, s));
        }
        // Restored before the frame, so the frame goes through the full placement in sheet
        // coordinates and not the unscaled turn.
        painter.restore();
        // The printed sheet's thin frame round each small page.
        if (sheetOptions_.numberUp > 1 && sheetOptions_.pageBorders) {
            painter.setPen(QPen(Qt::black, 0));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(place.mapRect(wholePage));
        }
    }
    // HighlightRect is in viewport pixels, while this painter is shifted by the scroll values, so
    // the box is moved back by them.
    if (const QRect box = HighlightRect(); !box.isEmpty())
        painter.fillRect(
            box.translated(horizontalScrollBar()->value(), verticalScrollBar()->value()),
            QColor(255, 200, 0, 110));
}

QRect TPreviewPanel::SheetHighlightRect() const {
    // Uses the same stretch as a single page, measured from the sheet's corner, then carries it
    // into the cell. The result is in viewport coordinates because ViewportLayout is already
    // shifted by the scroll.
    if (highlightBox_.isEmpty() || highlightPage_ < 1 || highlightPage_ > pp_.PageCount())
        return {};
    const int cell = Sheets().CellOf(ShownSheet(), highlightPage_);
    if (cell < 0)
        return {};
    std::shared_ptr<const cvp::pageprinter::TPageRecording> page;
    try {
        page = pp_.PageGraphic(highlightPage_);
    } catch (const std::exception&) {
        return {};
    }
    // Guards the divisions below.
    if (page->widthPx <= 0 || page->heightPx <= 0)
        return {};
    const TPreviewLayout layout = ViewportLayout();
    const auto& r = layout.recording;
    // Example: a recording rectangle 800 pixels wide for a 1600-pixel page gives sx 0.5, so a box
    // at x 200 lands 100 pixels right of the recording's left edge.
    const double sx = double(r.Width()) / page->widthPx;
    const double sy = double(r.Height()) / page->heightPx;
    const QRectF box(r.left - layout.sheet.left + highlightBox_.left() * sx,
                     r.top - layout.sheet.top + highlightBox_.top() * sy,
                     highlightBox_.width() * sx, highlightBox_.height() * sy);
    return CellTransform(layout, cell).mapRect(box).toAlignedRect();
}

}  // namespace cvp::shell
