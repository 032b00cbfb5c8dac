#pragma once
// The preview control: one recorded page of a TPagePrinter shown as a sheet
// of paper with a drop shadow on a background, zoomable and scrollable. The
// mouse wheel never scrolls; it is reported for turning pages.

#include <QAbstractScrollArea>
#include <QColor>
#include <QRect>
#include <functional>

#include "pageprinter/PreviewGeometry.h"
#include "pageprinter/TPagePrinter.h"

class QPainter;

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
    // Raises EPagePrinter when there are pages and n is outside them.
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

signals:
    void WheelDown();
    void WheelUp();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // The surface the sheet is centred on: the viewport, or the whole scroll
    // range when that is larger.
    QSize PaintSurfaceSize(const cvp::pageprinter::TPreviewPage& page) const;
    void UpdateScrollRanges();
    void PaintBackground(QPainter& painter, const QSize& surface);

    cvp::pageprinter::TPagePrinter& pp_;
    QColor color_;
    int wheelDelta_ = 0;
    int highlightPage_ = 0;
    QRect highlightBox_;
    int passPage_ = 0;
};

}  // namespace cvp::shell
