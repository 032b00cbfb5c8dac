#include "shell/TPreviewPanel.h"

#include <QPainter>
#include <QWheelEvent>

namespace cvp::shell {

TPreviewPanel::TPreviewPanel(cvp::pageprinter::TPagePrinter& pp, QWidget* parent)
    : QAbstractScrollArea(parent), pp_(pp) {}

TPreviewPanel::~TPreviewPanel() = default;

int TPreviewPanel::ZoomPercent() const {
    return pp_.ZoomPercent();
}
void TPreviewPanel::SetZoomPercent(int percent) {
    pp_.SetZoomPercent(percent);
}
void TPreviewPanel::ZoomToFit() {}
void TPreviewPanel::ZoomToWidth() {}
void TPreviewPanel::ZoomToHeight() {}
void TPreviewPanel::GoToPage(int pageNumber) {
    pp_.GoToPage(pageNumber);
}
void TPreviewPanel::UpdateScrollBars() {}
bool TPreviewPanel::ShowMargins() const {
    return pp_.ShowMargins();
}
void TPreviewPanel::SetShowMargins(bool value) {
    pp_.SetShowMargins(value);
}
int TPreviewPanel::ShadowOffset() const {
    return pp_.ShadowOffset();
}
void TPreviewPanel::SetShadowOffset(int value) {
    pp_.SetShadowOffset(value);
}
QColor TPreviewPanel::ShadowColor() const {
    return QColor(Qt::gray);
}
void TPreviewPanel::SetShadowColor(const QColor&) {}
void TPreviewPanel::PaintPage(QPainter&, int, int) {}
void TPreviewPanel::paintEvent(QPaintEvent*) {}
void TPreviewPanel::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
}
void TPreviewPanel::wheelEvent(QWheelEvent* event) {
    event->accept();
}
void TPreviewPanel::scrollContentsBy(int, int) {
    viewport()->update();
}

}  // namespace cvp::shell
