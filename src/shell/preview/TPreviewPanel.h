#pragma once
// The preview control: one recorded page of a TPagePrinter shown as a sheet
// of paper with a drop shadow on a background, zoomable and scrollable; or,
// in sheet view, one side of paper as it will print, with its small pages.
// The wheel scrolls a page taller than the view and is reported for turning
// pages at either end of it; with Ctrl held it is reported for zooming.

#include <QAbstractScrollArea>
#include <QColor>
#include <QPointF>
#include <QRect>
#include <cstdint>
#include <functional>

#include "pageprinter/PreviewGeometry.h"
#include "pageprinter/TPagePrinter.h"
#include "printing/JobChoices.h"
#include "shell/preview/PreviewSheets.h"

class QPainter;
class QTransform;

namespace cvp::shell {

class TPreviewPanel : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Takes over the page printer's repaint and scroll-range hooks; they do
    // nothing once the panel is gone. The page printer must outlive every
    // paint and call of the panel.
    explicit TPreviewPanel(cvp::pageprinter::TPagePrinter& pp, QWidget* parent = nullptr);
    ~TPreviewPanel() override;

    cvp::pageprinter::TPagePrinter& PagePrinter() { return pp_; }

    int ZoomPercent() const;
    // Stores the zoom, resets the view by ZoomLocation and repaints.
    void SetZoomPercent(int percent);
    // "Whole Page": fits the width or the height, whichever is tighter.
    void ZoomToFit();
    // "Text Width": the whole sheet width beside a vertical scroll bar.
    void ZoomToWidth();
    void ZoomToHeight();
    // Raises EPagePrinter when there are pages and n is outside them. In
    // sheet view the side holding the page comes on show.
    void GoToPage(int pageNumber);
    // While a layout pass records pages the panel shows this page, which the
    // user may turn meanwhile; 0 shows the page printer's own page.
    void SetPassPage(int pageNumber);
    int PassPage() const { return passPage_; }
    // The page painted: the pass page, else the page printer's.
    int ShownPage() const;
    // Called after a page's recording was painted, with its number.
    std::function<void(int pageNumber)> OnPagePainted;
    // Recomputes the scroll ranges and puts the view where ZoomLocation says.
    void UpdateScrollBars();

    bool ShowMargins() const;
    void SetShowMargins(bool value);
    int ShadowOffset() const;
    void SetShadowOffset(int value);
    QColor ShadowColor() const;
    void SetShadowColor(const QColor& color);
    bool GradientBackground() const;
    void SetGradientBackground(bool value);
    // The background around the sheet (the bottom colour of the gradient).
    QColor Color() const { return color_; }
    void SetColor(const QColor& color);

    // The geometry of what is shown now, at the viewport's resolution.
    cvp::pageprinter::TPreviewPage PreviewPage() const;
    // The sheet, shadow, recording and margin rectangles in viewport coordinates.
    cvp::pageprinter::TPreviewLayout ViewportLayout() const;
    // Paints what the viewport shows; the painter's device is viewport-sized.
    void PaintPage(QPainter& painter);

    // A translucent box over part of one page, given in that page's recording
    // pixels so that it stays on the same characters at every zoom.
    void SetHighlight(int pageNumber, const QRect& recordingBox);
    void ClearHighlight();
    // The highlight in viewport coordinates; empty when the page on show has none.
    QRect HighlightRect() const;
    // Scrolls as little as needed to bring the highlight into view.
    void ScrollToHighlight();

    // Sheet view: each side of paper at the paper's size, the pages placed
    // on it as the print job places them. Page view is the default.
    bool SheetView() const { return sheetView_; }
    // The side holding the page on show comes on show, and back.
    void SetSheetView(bool on);
    const cvp::printing::TSheetOptions& SheetOptions() const { return sheetOptions_; }
    // How the pages go onto sheets: the job choices, resolved by the caller
    // (asking the print system on every paint would stall the window).
    void SetSheetOptions(const cvp::printing::TSheetOptions& options);
    // The sides for the pages recorded so far.
    int SheetCount() const;
    // The side on show, from 1; 0 without sides.
    int ShownSheet() const;
    // The first page on a side; 0 for a blank one.
    int FirstPageOnSheet(int sheet) const;
    // Turns to a side, blank ones too; during a layout pass the pass page
    // follows. Raises EPagePrinter when there are sides and n is outside them.
    void GoToSheet(int sheet);

    // Where a point of the viewport lies on the sheet on show, as a share of
    // the sheet's width and height; and the scroll that brings that place of
    // the sheet back under the point (after a zoom).
    QPointF SheetShareAt(const QPoint& at) const;
    void ScrollSheetShareTo(const QPointF& share, const QPoint& at);

signals:
    // One notch of the wheel past either end of the page (or on a page that
    // fits the view): the receiver turns the page. A page turned to comes
    // on show from its top going down, from its bottom going up.
    void WheelDown();
    void WheelUp();
    // Ctrl and the wheel: steps up (zoom in) or down, at a viewport point.
    void WheelZoom(int steps, const QPoint& at);
    // A touchpad pinch: the zoom it asks for, at a viewport point.
    void PinchZoom(int percent, const QPoint& at);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // The surface the sheet is centred on: the viewport, or the whole scroll
    // range when that is larger.
    QSize PaintSurfaceSize(const cvp::pageprinter::TPreviewPage& page) const;
    void UpdateScrollRanges();
    void PaintBackground(QPainter& painter, const QSize& surface);
    void PaintOnePage(QPainter& painter, const cvp::pageprinter::TPreviewLayout& layout);

    // Sheet view (SheetView.cpp).
    const TPreviewSheets& Sheets() const;
    void PaintSheetSide(QPainter& painter, const cvp::pageprinter::TPreviewLayout& layout);
    // From a page's own coordinates (its sheet's top-left at the origin, at
    // the zoom on show) to the layout's, for one cell of the side.
    QTransform CellTransform(const cvp::pageprinter::TPreviewLayout& layout, int cell) const;
    QRect SheetHighlightRect() const;
    // The side turned to stays on show while the page on show and the plan
    // stay as they were.
    void RememberSheet(int sheet);

    // The wheel (PanelWheel.cpp).
    void WheelScroll(QWheelEvent* event);
    void WheelTurn(int delta);
    int ShownPlace() const;

    cvp::pageprinter::TPagePrinter& pp_;
    QColor color_;
    int wheelDelta_ = 0;
    int zoomDelta_ = 0;
    double pinchScale_ = 1.0;
    int highlightPage_ = 0;
    QRect highlightBox_;
    int passPage_ = 0;

    bool sheetView_ = false;
    cvp::printing::TSheetOptions sheetOptions_;
    mutable TPreviewSheets sheets_;
    int sheet_ = 0;
    int sheetPage_ = 0;
    uint64_t sheetGeneration_ = 0;
};

}  // namespace cvp::shell
