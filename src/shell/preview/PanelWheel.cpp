// The wheel and the touchpad on the preview: scrolling within a page taller
// than the view, turning pages past its ends, and zooming with Ctrl or a
// pinch at the pointer.

#include <QApplication>
#include <QNativeGestureEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

#include "shell/preview/TPreviewPanel.h"

namespace cvp::shell {

namespace {

constexpr int kNotch = QWheelEvent::DefaultDeltasPerStep;

// A touchpad says how far in pixels; a wheel says notches, each the usual
// few lines.
int ScrollDistance(int pixels, int angle, int lineStep) {
    if (pixels != 0)
        return pixels;
    return angle * QApplication::wheelScrollLines() * lineStep / kNotch;
}

}  // namespace

int TPreviewPanel::ShownPlace() const {
    return sheetView_ ? ShownSheet() : ShownPage();
}

void TPreviewPanel::wheelEvent(QWheelEvent* event) {
    event->accept();
    if (event->modifiers() & Qt::ControlModifier) {
        const QPoint angle = event->angleDelta();
        zoomDelta_ += angle.y() != 0 ? angle.y() : angle.x();
        const int steps = zoomDelta_ / kNotch;
        zoomDelta_ -= steps * kNotch;
        if (steps != 0)
            emit WheelZoom(steps, event->position().toPoint());
        return;
    }
    zoomDelta_ = 0;
    WheelScroll(event);
}

void TPreviewPanel::WheelScroll(QWheelEvent* event) {
    QPoint angle = event->angleDelta();
    QPoint pixels = event->pixelDelta();
    // Some platforms turn Shift and the wheel into a sideways wheel already.
    if ((event->modifiers() & Qt::ShiftModifier) && angle.x() == 0 && pixels.x() == 0) {
        angle = angle.transposed();
        pixels = pixels.transposed();
    }
    if (angle.x() != 0 || pixels.x() != 0) {
        QScrollBar* bar = horizontalScrollBar();
        bar->setValue(bar->value() - ScrollDistance(pixels.x(), angle.x(), bar->singleStep()));
    }
    const int delta = angle.y() != 0 ? angle.y() : pixels.y();
    if (delta == 0)
        return;
    QScrollBar* bar = verticalScrollBar();
    const bool atEnd = delta < 0 ? bar->value() >= bar->maximum() : bar->value() <= bar->minimum();
    if (!atEnd) {
        wheelDelta_ = 0;
        bar->setValue(bar->value() - ScrollDistance(pixels.y(), angle.y(), bar->singleStep()));
        return;
    }
    // A flick's glide ends at the edge of the page; only the user's own
    // movement goes on to the next one.
    if (event->phase() != Qt::ScrollMomentum)
        WheelTurn(delta);
}

void TPreviewPanel::WheelTurn(int delta) {
    if ((wheelDelta_ < 0) != (delta < 0))
        wheelDelta_ = 0;
    wheelDelta_ += delta;
    while (wheelDelta_ <= -kNotch || wheelDelta_ >= kNotch) {
        const bool down = wheelDelta_ < 0;
        wheelDelta_ += down ? kNotch : -kNotch;
        const int before = ShownPlace();
        if (down)
            emit WheelDown();
        else
            emit WheelUp();
        if (ShownPlace() == before)
            continue;
        // Read on from where the last page left off.
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(down ? bar->minimum() : bar->maximum());
        if (bar->maximum() > 0) {
            // The rest of a fast spin scrolls the new page, not past it.
            wheelDelta_ = 0;
            return;
        }
    }
}

bool TPreviewPanel::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::NativeGesture)
        return QAbstractScrollArea::viewportEvent(event);
    auto* gesture = static_cast<QNativeGestureEvent*>(event);
    if (gesture->gestureType() == Qt::BeginNativeGesture) {
        pinchScale_ = 1.0;
    } else if (gesture->gestureType() == Qt::ZoomNativeGesture) {
        pinchScale_ *= 1.0 + gesture->value();
        const int current = ZoomPercent();
        const int wanted = static_cast<int>(std::lround(current * pinchScale_));
        if (wanted != current && wanted > 0) {
            pinchScale_ = 1.0;
            emit PinchZoom(wanted, gesture->position().toPoint());
        }
    }
    event->accept();
    return true;
}

QPointF TPreviewPanel::SheetShareAt(const QPoint& at) const {
    const auto sheet = ViewportLayout().sheet;
    if (sheet.Width() <= 0 || sheet.Height() <= 0)
        return {0.5, 0.5};
    return {double(at.x() - sheet.left) / sheet.Width(),
            double(at.y() - sheet.top) / sheet.Height()};
}

void TPreviewPanel::ScrollSheetShareTo(const QPointF& share, const QPoint& at) {
    const auto sheet = ViewportLayout().sheet;
    const double x = sheet.left + share.x() * sheet.Width();
    const double y = sheet.top + share.y() * sheet.Height();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() +
                                    static_cast<int>(std::lround(x - at.x())));
    verticalScrollBar()->setValue(verticalScrollBar()->value() +
                                  static_cast<int>(std::lround(y - at.y())));
    viewport()->update();
}

}  // namespace cvp::shell
