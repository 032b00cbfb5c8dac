/*
 * Draws a miniature page at fixed pixel offsets from the widget's edges and lets clicks toggle its
 * four border lines. Every setter stores its value and calls update(); most skip both when the
 * value is unchanged, and SetBorderLines also refuses while allowChange_ is false. paintEvent
 * hands a painter to PaintPage. PaintPage draws the background, corner marks, text lines, header
 * and footer, then the border lines, and finally emits Paint so a listener can draw on top.
 */
#include "shell/dialogs/TBorderPage.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <utility>

namespace cvp::shell {
namespace {

constexpr int kPen = 3;  // width of a text line; lines are two widths apart

// With the default mode, 36.5 becomes 36 and 37.5 becomes 38.
int RoundEven(double value) {
    // the default rounding mode takes halves to the even neighbour
    return static_cast<int>(std::nearbyint(value));
}

// Every second pixel from (x, y) over `length` pixels, across or down.
void DotRun(QPainter& painter, int x, int y, int length, bool across) {
    // A run of length 9 puts dots at offsets 0, 2, 4, 6 and 8, five dots in all.
    for (int i = 0; i < length; i += 2)
        painter.drawPoint(across ? x + i : x, across ? y : y + i);
}

// A text line: a band kPen pixels thick centred on the given row or column,
// from the first coordinate up to (not including) the second.
void TextBand(QPainter& painter, const QColor& color, int from, int to, int at, bool across) {
    // The swap lets a band be given in either direction while its width stays non-negative.
    if (to < from)
        std::swap(from, to);
    const int half = kPen / 2;
    // With kPen 3 the band covers the row before, the row of and the row after at: from 20 to 110
    // at 23 gives QRect(20, 22, 90, 3).
    const QRect band =
        across ? QRect(from, at - half, to - from, kPen) : QRect(at - half, from, kPen, to - from);
    painter.fillRect(band, color);
}

}  // namespace

TBorderPage::TBorderPage(QWidget* parent) : QWidget(parent) {
    resize(129, 132);
    // PaintPage fills the whole rectangle with color_ first, so Qt need not clear the background
    // before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TBorderPage::SetOrientation(TOrientation value) {
    if (value == orientation_)
        return;
    orientation_ = value;
    update();
}

void TBorderPage::SetBorderLines(TBorderLines value) {
    if (value == borderLines_ || !allowChange_)
        return;
    borderLines_ = value;
    update();
}

void TBorderPage::SetParagraphs(bool value) {
    if (value == paragraphs_)
        return;
    paragraphs_ = value;
    update();
}

void TBorderPage::SetEnabledBorderLines(bool value) {
    enabledBorderLines_ = value;
    update();
}

void TBorderPage::SetTextColor(const QColor& value) {
    if (value == textColor_)
        return;
    textColor_ = value;
    update();
}

void TBorderPage::SetBorderLineColor(const QColor& value) {
    borderLineColor_ = value;
    update();
}

void TBorderPage::SetBorderLineStyle(Qt::PenStyle value) {
    borderLineStyle_ = value;
    update();
}

// Shared by the four margin setters; the reference picks which field changes.
void TBorderPage::SetInset(int& field, int value) {
    if (value == field)
        return;
    field = value;
    update();
}

void TBorderPage::SetLeftMargin(int value) {
    SetInset(leftMargin_, value);
}

void TBorderPage::SetTopMargin(int value) {
    SetInset(topMargin_, value);
}

void TBorderPage::SetRightMargin(int value) {
    SetInset(rightMargin_, value);
}

void TBorderPage::SetBottomMargin(int value) {
    SetInset(bottomMargin_, value);
}

void TBorderPage::SetHeaderText(const QList<TMarginText>& columns) {
    if (columns == header_)
        return;
    header_ = columns;
    update();
}

void TBorderPage::SetFooterText(const QList<TMarginText>& columns) {
    if (columns == footer_)
        return;
    footer_ = columns;
    update();
}

void TBorderPage::SetColor(const QColor& value) {
    color_ = value;
    update();
}

QRect TBorderPage::HitRect(TBorderLine line) const {
    const int w = width();
    const int h = height();
    // (left, top, right, bottom), right and bottom outside the rectangle
    auto edges = [](int l, int t, int r, int b) {
        // Converts exclusive right and bottom edges to QRect's inclusive corner: on a 129 by 132
        // control, blLeft covers x 0 to 17 and y 20 to 111.
        return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
    };
    switch (line) {
        case blLeft:
            return edges(0, 20, 18, h - 20);
        case blTop:
            return edges(19, 0, w - 17, 20);
        case blRight:
            return edges(w - 17, 20, w, h - 20);
        case blBottom:
            return edges(18, h - 20, w - 16, h);
    }
    return {};
}

void TBorderPage::PaintPage(QPainter& painter) {
    // With antialiasing off, the 1-pixel lines and dots stay on whole pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(rect(), color_);
    PaintCornerMarks(painter);
    PaintTextLines(painter);
    PaintMarginText(painter, header_, true);
    PaintMarginText(painter, footer_, false);
    for (TBorderLine line : {blLeft, blTop, blRight, blBottom})
        PaintBorderLine(painter, line);
    emit Paint(&painter);
}

void TBorderPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintPage(painter);
}

void TBorderPage::PaintCornerMarks(QPainter& painter) {
    const int w = width();
    const int h = height();
    painter.setPen(QPen(borderLineColor_, 1));
    DotRun(painter, 9, 17, 9, true);
    DotRun(painter, 17, 9, 7, false);
    DotRun(painter, w - 16, 17, 9, true);
    DotRun(painter, w - 16, 9, 7, false);
    DotRun(painter, 9, h - 17, 9, true);
    DotRun(painter, 17, h - 15, 7, false);
    DotRun(painter, w - 16, h - 17, 9, true);
    DotRun(painter, w - 16, h - 15, 7, false);
}

void TBorderPage::PaintTextLines(QPainter& painter) {
    const int w = width();
    const int h = height();
    // With paragraphs, one extra pen width is kept free at the end for the short closing line.
    const int c = paragraphs_ ? 2 : 1;
    if (orientation_ == paPortrait) {
        // One third of the width less 20, rounded: a width of 129 gives 36.
        const int third = RoundEven((w - 20) / 3.0);
        const int right = w - rightMargin_ - 19;
        int y = kPen + topMargin_ + 20;
        bool first = true;
        // Example, portrait at 129 by 132 with zero margins and no paragraphs: rows start at 23
        // and stop before 108, giving 15 lines at 23, 29 … 107 from x 20 to 110. With paragraphs
        // the limit is 105. That gives 14 lines, the first starting at 36, and a last short line
        // at 107 from 20 to 72.
        while (y < h - c * kPen - bottomMargin_ - 21) {
            const int left = first && paragraphs_ ? third + leftMargin_ : leftMargin_ + 20;
            TextBand(painter, textColor_, left, right, y, true);
            first = false;
            y += 2 * kPen;
        }
        if (paragraphs_)
            TextBand(painter, textColor_, leftMargin_ + 20, 2 * third - rightMargin_, y, true);
    } else {
        const int third = RoundEven((h - 20) / 3.0);
        const int bottom = h - bottomMargin_ - 21;
        int x = kPen + topMargin_ + 20;
        bool first = true;
        while (x < w - c * kPen - rightMargin_ - 21) {
            const int top = first && paragraphs_ ? third + topMargin_ : leftMargin_ + 21;
            TextBand(painter, textColor_, top, bottom, x, false);
            first = false;
            x += 2 * kPen;
        }
        if (paragraphs_)
            TextBand(painter, textColor_, topMargin_ + 21, 2 * third - bottomMargin_, x, false);
    }
}

void TBorderPage::PaintMarginText(QPainter& painter, const QList<TMarginText>& columns,
                                  bool atTop) {
    if (columns.isEmpty())
        return;
    // Saved and restored so the rotation, font and pen set below do not reach the later painting.
    painter.save();
    // The band between the corner marks and the text lines, across the page
    // as it lies: a landscape page has its top at the drawing's left, and its
    // lines run upwards.
    const bool portrait = orientation_ == paPortrait;
    const int across = portrait ? width() : height();
    const int down = portrait ? height() : width();
    if (!portrait) {
        // After the translation and the rotation by -90 degrees, a drawn point (x, y) lands at (y,
        // height - x), so x runs up the control and y runs right.
        painter.translate(0, height());
        painter.rotate(-90);
    }
    const int band = 11;
    // The band is 11 pixels high: the top one runs from 8 to 18 and the bottom one starts at down
    // - 19. Each is inset 20 pixels at both ends.
    const QRect strip(20, atTop ? 19 - band : down - 19, across - 40, band);
    QFont font = painter.font();
    font.setPixelSize(7);
    painter.setFont(font);
    painter.setPen(QColor(96, 96, 96));
    // Integer division: three columns in an 89-pixel strip are 29 pixels each, leaving 2 pixels
    // unused at the right.
    const int columnWidth = strip.width() / static_cast<int>(columns.size());
    for (int i = 0; i < columns.size(); ++i) {
        const QRect cell(strip.left() + i * columnWidth, strip.top(), columnWidth, strip.height());
        const QString shown =
            painter.fontMetrics().elidedText(columns[i].text, Qt::ElideRight, cell.width());
        // The column's horizontal alignment is kept and vertical centring is added.
        painter.drawText(cell, static_cast<int>(columns[i].alignment | Qt::AlignVCenter), shown);
    }
    painter.restore();
}

void TBorderPage::PaintBorderLine(QPainter& painter, TBorderLine line) {
    const int w = width();
    const int h = height();
    // A line that is off, or every line while EnabledBorderLines is false, is drawn in the
    // background colour.
    const QColor color =
        borderLines_.testFlag(line) && enabledBorderLines_ ? borderLineColor_ : color_;
    struct Run {
        int x, y, length;
        bool across;
    };
    const Run run = line == blLeft    ? Run{18, 20, h - 40, false}
                    : line == blTop   ? Run{19, 20, w - 36, true}
                    : line == blRight ? Run{w - 17, 20, h - 40, false}
                                      : Run{18, h - 20, w - 34, true};
    const auto [x, y, length, across] = run;
    // A control too small for a line, or the NoPen style, draws nothing.
    if (length <= 0 || borderLineStyle_ == Qt::NoPen)
        return;
    if (borderLineStyle_ == Qt::SolidLine) {
        painter.fillRect(across ? QRect(x, y, length, 1) : QRect(x, y, 1, length), color);
    } else if (borderLineStyle_ == Qt::DotLine) {
        painter.setPen(QPen(color, 1));
        DotRun(painter, x, y, length, across);
    } else {
        painter.setPen(QPen(color, 1, borderLineStyle_));
        // drawLine includes both end points, hence the minus one to cover exactly length pixels.
        painter.drawLine(x, y, across ? x + length - 1 : x, across ? y : y + length - 1);
    }
}

void TBorderPage::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    for (TBorderLine line : {blLeft, blTop, blRight, blBottom}) {
        if (HitRect(line).contains(at)) {
            // XOR flips just the clicked side, and at most one side toggles per press. The signal
            // is emitted even when AllowChange refused the change.
            SetBorderLines(borderLines_ ^ line);
            emit BorderLineClick();
            break;
        }
    }
    QWidget::mousePressEvent(event);
}

}  // namespace cvp::shell
