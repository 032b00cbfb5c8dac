/*
 * Shows the page printer's pages in a scroll area. The page printer holds the zoom, page number
 * and display options. On each paint the panel asks it for the page geometry at the viewport's
 * DPI, lays the sheet out on a surface at least the viewport's size, and plays the page recording
 * into it. Painting translates by the scroll bar values, while ViewportLayout and HighlightRect
 * give viewport coordinates by shifting the layout the other way. Two hooks on the page printer
 * bring repaints and new scroll ranges, and a positive passPage_ overrides the printer's page
 * number for what is shown.
 */
#include "shell/preview/TPreviewPanel.h"

#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cstdint>
#include <exception>

#include "shell/preview/EmfPainter.h"

namespace cvp::shell {

using cvp::pageprinter::TPreviewLayout;
using cvp::pageprinter::TPreviewPage;
using cvp::pageprinter::TPreviewRect;

namespace {

// Pixels per line step of either bar.
constexpr int kScrollIncrement = 16;

// A colour reference packs red in the low byte, then green, then blue. Example: 0x00FF8000 gives
// red 0, green 0x80, blue 0xFF.
QColor FromColorRef(cvp::pageprinter::TColor c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QRect ToQRect(const TPreviewRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

// Moves all four edges, so the size is kept.
TPreviewRect Shifted(TPreviewRect r, int dx, int dy) {
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

}  // namespace

// The background colour starts as the palette's Dark colour until SetColor replaces it.
TPreviewPanel::TPreviewPanel(cvp::pageprinter::TPagePrinter& pp, QWidget* parent)
    : QAbstractScrollArea(parent), pp_(pp), color_(palette().color(QPalette::Dark)) {
    setFrameShape(QFrame::NoFrame);
    horizontalScrollBar()->setSingleStep(kScrollIncrement);
    verticalScrollBar()->setSingleStep(kScrollIncrement);
    // The page printer may outlive the panel or die before it (as a window
    // member it goes before the window's children): the hooks check the
    // panel, and the panel leaves the page printer alone when it goes.
    QPointer<TPreviewPanel> self(this);
    pp_.OnInvalidate = [self] {
        if (self)
            self->viewport()->update();
    };
    pp_.OnScrollRangesChanged = [self] {
        if (self)
            self->UpdateScrollBars();
    };
    // Only the ranges are set here; bar positions come later through UpdateScrollBars.
    UpdateScrollRanges();
}

TPreviewPanel::~TPreviewPanel() = default;

int TPreviewPanel::ZoomPercent() const {
    return pp_.ZoomPercent();
}

void TPreviewPanel::SetZoomPercent(int percent) {
    pp_.SetZoomPercent(percent);
}

// The scroll bar extent is passed for both directions so the fit can leave room for bars. Nothing
// changes when the page gives no zoom.
void TPreviewPanel::ZoomToFit() {
    const QRect area = contentsRect();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (auto zoom = cvp::pageprinter::ZoomToFitPercent(PreviewPage(), area.width(), area.height(),
                                                       bar, bar)) {
        SetZoomPercent(*zoom);
    }
}

// Measured against the whole area inside the frame, so the result does not
// depend on whether a scroll bar happens to be shown.
void TPreviewPanel::ZoomToWidth() {
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (auto zoom =
            cvp::pageprinter::ZoomToWidthPercent(PreviewPage(), contentsRect().width(), bar)) {
        SetZoomPercent(*zoom);
    }
}

void TPreviewPanel::ZoomToHeight() {
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (auto zoom =
            cvp::pageprinter::ZoomToHeightPercent(PreviewPage(), contentsRect().height(), bar)) {
        SetZoomPercent(*zoom);
    }
}

// In sheet view the side holding the new page is remembered, so a side picked earlier by number
// gives way.
void TPreviewPanel::GoToPage(int pageNumber) {
    pp_.GoToPage(pageNumber);
    if (sheetView_)
        RememberSheet(Sheets().SheetHolding(ShownPage()));
}

// Each bar's maximum is how far the content overruns the viewport, never below zero. It is
// computed in 64 bits so the subtraction cannot overflow. Example: a 2000-pixel range in a
// 700-pixel viewport gives 0..1300 with a page step of 700.
void TPreviewPanel::UpdateScrollRanges() {
    const auto ranges = cvp::pageprinter::ScrollRangesOf(PreviewPage());
    const QSize client = viewport()->size();
    auto maximum = [](int range, int client) {
        return static_cast<int>(std::max<int64_t>(0, int64_t{range} - client));
    };
    horizontalScrollBar()->setRange(0, maximum(ranges.horizontal, client.width()));
    horizontalScrollBar()->setPageStep(std::max(1, client.width()));
    verticalScrollBar()->setRange(0, maximum(ranges.vertical, client.height()));
    verticalScrollBar()->setPageStep(std::max(1, client.height()));
}

// Ranges come first, so the positions taken from the zoom location are set against the new
// maximums and not clamped to the old ones.
void TPreviewPanel::UpdateScrollBars() {
    UpdateScrollRanges();
    const TPreviewPage page = PreviewPage();
    const QSize client = viewport()->size();
    const auto pos = cvp::pageprinter::ScrollPositionsFor(pp_.ZoomLocation(), ScrollRangesOf(page),
                                                          client.width(), client.height());
    horizontalScrollBar()->setValue(pos.horizontal);
    verticalScrollBar()->setValue(pos.vertical);
    viewport()->update();
}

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
    return FromColorRef(pp_.ShadowColor());
}

void TPreviewPanel::SetShadowColor(const QColor& color) {
    // Packed the way FromColorRef unpacks it, with red in the low byte; alpha is dropped.
    pp_.SetShadowColor(static_cast<cvp::pageprinter::TColor>(color.red()) |
                       (static_cast<cvp::pageprinter::TColor>(color.green()) << 8) |
                       (static_cast<cvp::pageprinter::TColor>(color.blue()) << 16));
}

bool TPreviewPanel::GradientBackground() const {
    return pp_.GradientBackground();
}

void TPreviewPanel::SetGradientBackground(bool value) {
    pp_.SetGradientBackground(value);
}

void TPreviewPanel::SetColor(const QColor& color) {
    color_ = color;
    viewport()->update();
}

// Built afresh on every call from the page printer at the viewport's logical DPI; nothing here
// keeps it.
TPreviewPage TPreviewPanel::PreviewPage() const {
    return cvp::pageprinter::PreviewPageOf(pp_, viewport()->logicalDpiX(),
                                           viewport()->logicalDpiY());
}

// Never smaller than the viewport, so a small page is laid out within the whole visible area.
QSize TPreviewPanel::PaintSurfaceSize(const TPreviewPage& page) const {
    const auto ranges = cvp::pageprinter::ScrollRangesOf(page);
    const QSize client = viewport()->size();
    return {std::max(client.width(), ranges.horizontal),
            std::max(client.height(), ranges.vertical)};
}

// The same layout PaintPage draws, moved by the scroll offsets into viewport coordinates for
// highlights and pointer positions.
TPreviewLayout TPreviewPanel::ViewportLayout() const {
    const TPreviewPage page = PreviewPage();
    const QSize surface = PaintSurfaceSize(page);
    TPreviewLayout layout =
        cvp::pageprinter::LayoutPreview(page, surface.width(), surface.height());
    const int dx = -horizontalScrollBar()->value();
    const int dy = -verticalScrollBar()->value();
    layout.sheet = Shifted(layout.sheet, dx, dy);
    layout.shadowRight = Shifted(layout.shadowRight, dx, dy);
    layout.shadowBottom = Shifted(layout.shadowBottom, dx, dy);
    layout.recording = Shifted(layout.recording, dx, dy);
    layout.margins = Shifted(layout.margins, dx, dy);
    return layout;
}

void TPreviewPanel::PaintBackground(QPainter& painter, const QSize& surface) {
    if (!pp_.GradientBackground()) {
        painter.fillRect(QRect(QPoint(0, 0), surface), color_);
        return;
    }
    // Black at the top to Color at the bottom, one row at a time; only the
    // rows in view are filled.
    const int n = surface.height() - 1;
    const int first = std::max(0, verticalScrollBar()->value());
    const int last = std::min(n, first + viewport()->height());
    // Row k gets k/n of each channel, so row 0 is black and row n is color_. Example: n 400, k 100
    // and red 200 give red 50. On a one-row surface n is 0 and the row stays black.
    auto channel = [n](int k, int value) { return n > 0 ? k * value / n : 0; };
    for (int k = first; k <= last; ++k) {
        painter.fillRect(QRect(0, k, surface.width(), 1),
                         QColor(channel(k, color_.red()), channel(k, color_.green()),
                                channel(k, color_.blue())));
    }
}

void TPreviewPanel::PaintPage(QPainter& painter) {
    const TPreviewPage page = PreviewPage();
    const QSize surface = PaintSurfaceSize(page);
    const TPreviewLayout layout =
        cvp::pageprinter::LayoutPreview(page, surface.width(), surface.height());

    // Everything below is drawn in surface coordinates; the translate brings the scrolled part
    // into the viewport, and restore undoes it.
    painter.save();
    painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    PaintBackground(painter, surface);
    if (layout.sheet.Width() > 0 && layout.sheet.Height() > 0) {
        if (layout.hasShadow) {
            const QColor shadow = ShadowColor();
            painter.fillRect(ToQRect(layout.shadowRight), shadow);
            painter.fillRect(ToQRect(layout.shadowBottom), shadow);
        }
        // The sheet with a one-pixel black outline.
        const QRect sheet = ToQRect(layout.sheet);
        painter.fillRect(sheet, Qt::black);
        painter.fillRect(sheet.adjusted(1, 1, -1, -1), Qt::white);
        if (sheetView_)
            PaintSheetSide(painter, layout);
        else
            PaintOnePage(painter, layout);
    }
    painter.restore();
}

void TPreviewPanel::PaintOnePage(QPainter& painter, const TPreviewLayout& layout) {
    const int number = ShownPage();
    if (number >= 1 && number <= pp_.PageCount()) {
        try {
            // Any number outside 1..PageCount leaves only the blank sheet.
            const auto recording = pp_.PageGraphic(number);
            PlayPageRecording(painter, *recording, QRectF(ToQRect(layout.recording)));
            if (OnPagePainted)
                OnPagePainted(number);
        } catch (const std::exception&) {
            // A page that cannot be read leaves the sheet blank rather
            // than ending the program from inside a paint event.
        }
    }
    if (highlightPage_ == number && !highlightBox_.isEmpty()) {
        // HighlightRect is in viewport coordinates, while this painter is translated by the
        // scroll, so the box is shifted back.
        const QRect box = HighlightRect().translated(horizontalScrollBar()->value(),
                                                     verticalScrollBar()->value());
        painter.fillRect(box, QColor(255, 200, 0, 110));
    }
    if (pp_.ShowMargins() && layout.margins.Width() > 1 && layout.margins.Height() > 1) {
        painter.setPen(QPen(QColor(192, 192, 192), 0, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        const TPreviewRect& m = layout.margins;
        // One pixel short each way, because the cosmetic pen's outline then covers exactly Width
        // by Height pixels.
        painter.drawRect(QRect(m.left, m.top, m.Width() - 1, m.Height() - 1));
    }
}

void TPreviewPanel::SetHighlight(int pageNumber, const QRect& recordingBox) {
    highlightPage_ = pageNumber;
    highlightBox_ = recordingBox;
    viewport()->update();
}

void TPreviewPanel::ClearHighlight() {
    // Page 0 never matches a shown page, and the empty box is checked as well.
    SetHighlight(0, QRect());
}

QRect TPreviewPanel::HighlightRect() const {
    if (sheetView_)
        return SheetHighlightRect();
    const int number = ShownPage();
    if (highlightPage_ != number || highlightBox_.isEmpty() || number < 1 ||
        number > pp_.PageCount())
        return {};
    std::shared_ptr<const cvp::pageprinter::TPageRecording> page;
    try {
        page = pp_.PageGraphic(number);
    } catch (const std::exception&) {
        return {};
    }
    if (page->widthPx <= 0 || page->heightPx <= 0)
        return {};
    // The same stretch the recording is played with.
    const TPreviewRect r = ViewportLayout().recording;
    const double sx = double(r.Width()) / page->widthPx;
    const double sy = double(r.Height()) / page->heightPx;
    const QRectF box(r.left + highlightBox_.left() * sx, r.top + highlightBox_.top() * sy,
                     highlightBox_.width() * sx, highlightBox_.height() * sy);
    // Rounded outward so that the box covers every pixel it touches.
    return box.toAlignedRect();
}

void TPreviewPanel::ScrollToHighlight() {
    const QRect box = HighlightRect();
    if (box.isEmpty())
        return;
    const QSize client = viewport()->size();
    auto bring = [](QScrollBar* bar, int low, int high, int client) {
        // Centred when it is off screen, left alone when it is in view.
        if (low >= 0 && high <= client)
            return;
        // Example: a box from 900 to 1000 in an 800-pixel viewport puts its centre 950 at 400, so
        // the bar moves by 550. The bar clamps the result to its range.
        bar->setValue(bar->value() + (low + high) / 2 - client / 2);
    };
    bring(horizontalScrollBar(), box.left(), box.right() + 1, client.width());
    bring(verticalScrollBar(), box.top(), box.bottom() + 1, client.height());
    viewport()->update();
}

// A positive number makes ShownPage show this page in place of the page printer's own; zero or
// less hands the choice back.
void TPreviewPanel::SetPassPage(int pageNumber) {
    passPage_ = pageNumber;
    viewport()->update();
}

int TPreviewPanel::ShownPage() const {
    return passPage_ > 0 ? passPage_ : pp_.PageNumber();
}

void TPreviewPanel::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    PaintPage(painter);
}

void TPreviewPanel::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Only the ranges change; the bars clamp their current positions to the new maximums.
    UpdateScrollRanges();
}

// The viewport is repainted whole rather than scrolled, because painting reads the bar values
// itself.
void TPreviewPanel::scrollContentsBy(int, int) {
    viewport()->update();
}

}  // namespace cvp::shell
