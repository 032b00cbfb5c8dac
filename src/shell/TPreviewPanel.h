#pragma once
// The preview control: one recorded page of a TPagePrinter shown as a sheet
// of paper with a drop shadow on a background, zoomable and scrollable.

#include <QAbstractScrollArea>

#include "pageprinter/TPagePrinter.h"

class QPainter;

namespace cvp::shell {

class TPreviewPanel : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TPreviewPanel(cvp::pageprinter::TPagePrinter& pp, QWidget* parent = nullptr);
    ~TPreviewPanel() override;

    cvp::pageprinter::TPagePrinter& PagePrinter() { return pp_; }

    int ZoomPercent() const;
    void SetZoomPercent(int percent);
    // "Whole Page": fits the width or the height, whichever is tighter.
    void ZoomToFit();
    // "Text Width": the whole sheet width beside a vertical scroll bar.
    void ZoomToWidth();
    void ZoomToHeight();
    // Raises EPagePrinter when there are pages and n is outside them.
    void GoToPage(int pageNumber);
    void UpdateScrollBars();

    bool ShowMargins() const;
    void SetShowMargins(bool value);
    int ShadowOffset() const;
    void SetShadowOffset(int value);
    QColor ShadowColor() const;
    void SetShadowColor(const QColor& color);

    // Paints what the viewport shows into `painter`, whose device is
    // `width` x `height` pixels at the viewport's resolution.
    void PaintPage(QPainter& painter, int width, int height);

signals:
    void WheelDown();
    void WheelUp();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    cvp::pageprinter::TPagePrinter& pp_;
};

}  // namespace cvp::shell
