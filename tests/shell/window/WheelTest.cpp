// The wheel and the touchpad on the page in the window: scrolling down a page
// taller than the view before turning it, sideways with Shift, and zooming
// with Ctrl or a pinch in the zoom list's steps, the place under the pointer
// staying put.

#include <QLabel>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QScrollBar>
#include <QWheelEvent>

#include "shell/bars/TBarCombo.h"
#include "shell/preview/TPreviewPanel.h"
#include "shell/support/WindowTestSupport.h"

namespace cvp::shell::testing {
namespace {

using Wheel = WindowTest;

void SendWheel(TfrmPreview& w, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               QPoint pixels = QPoint(), QPoint at = QPoint(-1, -1)) {
    QWidget* viewport = w.previewPanel->viewport();
    if (at.x() < 0)
        at = viewport->rect().center();
    QWheelEvent event(QPointF(at), QPointF(viewport->mapToGlobal(at)), pixels, angle, Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
}

constexpr QPoint kNotchDown(0, -120);
constexpr QPoint kNotchUp(0, 120);

TEST_F(Wheel, ScrollsDownATallPageBeforeTurningIt) {
    auto w = Start({WriteReport("tall.txt", 3, 60)});
    RunLayout(*w);
    w->dxZoom->SetText("200%");
    QScrollBar* bar = w->previewPanel->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 200);

    // Down the first page notch by notch; only past its bottom does the
    // next page come, from its top.
    int notches = 0;
    while (w->PagePrinter().PageNumber() == 1 && notches < 200) {
        const int before = bar->value();
        SendWheel(*w, kNotchDown);
        ++notches;
        if (w->PagePrinter().PageNumber() == 1) {
            ASSERT_GT(bar->value(), before) << "notch " << notches;
            EXPECT_EQ(w->pageStatusPanel->text(), "Page 1 of 3");
        } else {
            EXPECT_EQ(before, bar->maximum()) << "turned before the bottom was seen";
        }
    }
    EXPECT_GT(notches, 3);
    EXPECT_EQ(w->PagePrinter().PageNumber(), 2);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(w->pageStatusPanel->text(), "Page 2 of 3");

    // Up at the top goes back to the previous page's bottom, and on up it.
    SendWheel(*w, kNotchUp);
    EXPECT_EQ(w->PagePrinter().PageNumber(), 1);
    EXPECT_EQ(bar->value(), bar->maximum());
    SendWheel(*w, kNotchUp);
    EXPECT_EQ(w->PagePrinter().PageNumber(), 1);
    EXPECT_LT(bar->value(), bar->maximum());

    // A touchpad scrolls by its pixels; Shift and the wheel scroll sideways.
    const int top = bar->value();
    SendWheel(*w, QPoint(0, -20), Qt::NoModifier, QPoint(0, -7));
    EXPECT_EQ(bar->value(), top + 7);
    QScrollBar* across = w->previewPanel->horizontalScrollBar();
    ASSERT_GT(across->maximum(), 0);
    across->setValue(0);
    SendWheel(*w, kNotchDown, Qt::ShiftModifier);
    EXPECT_GT(across->value(), 0);
    EXPECT_EQ(bar->value(), top + 7);
    SendWheel(*w, QPoint(120, 0));
    EXPECT_EQ(across->value(), 0);
    EXPECT_EQ(w->PagePrinter().PageNumber(), 1);

    // At the last page's bottom the wheel stays where it is.
    w->actLastPage->trigger();
    bar->setValue(bar->maximum());
    SendWheel(*w, kNotchDown);
    EXPECT_EQ(w->PagePrinter().PageNumber(), 3);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(Wheel, AWholePageTurnsOnEachNotch) {
    auto w = Start({WriteReport("pages.txt", 3, 60)});
    RunLayout(*w);
    ASSERT_EQ(w->dxZoom->Text(), "Whole Page");
    ASSERT_EQ(w->previewPanel->verticalScrollBar()->maximum(), 0);
    SendWheel(*w, kNotchDown);
    EXPECT_EQ(w->PagePrinter().PageNumber(), 2);
    // Half notches of a fine wheel add up.
    SendWheel(*w, QPoint(0, -60));
    EXPECT_EQ(w->PagePrinter().PageNumber(), 2);
    SendWheel(*w, QPoint(0, -60));
    EXPECT_EQ(w->PagePrinter().PageNumber(), 3);
    SendWheel(*w, kNotchUp);
    EXPECT_EQ(w->PagePrinter().PageNumber(), 2);
    EXPECT_EQ(w->pageStatusPanel->text(), "Page 2 of 3");
}

// The step the zoom list's percentages give from a zoom.
int ListStep(int percent, int steps) {
    const int listed[] = {10, 25, 50, 75, 100, 150, 200, 500};
    for (; steps > 0; --steps) {
        for (int p : listed)
            if (p > percent) {
                percent = p;
                break;
            }
    }
    for (; steps < 0; ++steps) {
        for (auto it = std::rbegin(listed); it != std::rend(listed); ++it)
            if (*it < percent) {
                percent = *it;
                break;
            }
    }
    return percent;
}

TEST_F(Wheel, CtrlZoomsInTheListsSteps) {
    auto w = Start({WriteReport("zoom.txt", 2, 60)});
    RunLayout(*w);
    struct Case {
        const char* from;
        int notches;
    };
    const Case cases[] = {
        {"Whole Page", 1}, {"Whole Page", -1}, {"Text Width", 1}, {"Text Width", -1}, {"100%", 1},
        {"100%", -2},      {"35%", 1},         {"500%", 1},       {"10%", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + std::to_string(c.notches));
        w->dxZoom->SetText(c.from);
        const int start = w->previewPanel->ZoomPercent();
        SendWheel(*w, QPoint(0, 120 * c.notches), Qt::ControlModifier);
        const int expected = ListStep(start, c.notches);
        EXPECT_EQ(w->previewPanel->ZoomPercent(), expected);
        EXPECT_EQ(w->dxZoom->Text(), QString("%1%").arg(expected));
        EXPECT_EQ(w->PagePrinter().PageNumber(), 1);
    }
}

TEST_F(Wheel, ZoomKeepsThePlaceUnderThePointer) {
    auto w = Start({WriteReport("place.txt", 1, 60)});
    RunLayout(*w);
    TPreviewPanel* panel = w->previewPanel;
    w->dxZoom->SetText("100%");
    panel->verticalScrollBar()->setValue(panel->verticalScrollBar()->maximum() / 2);
    panel->horizontalScrollBar()->setValue(panel->horizontalScrollBar()->maximum() / 3);
    const QPoint at(panel->viewport()->width() / 3, panel->viewport()->height() * 2 / 3);
    const QPointF place = panel->SheetShareAt(at);
    auto expectPlaceKept = [&](const char* zoom) {
        EXPECT_EQ(w->dxZoom->Text(), zoom);
        const QPointF now = panel->SheetShareAt(at);
        const auto sheet = panel->ViewportLayout().sheet;
        // Within a screen pixel of the sheet.
        EXPECT_NEAR(now.x(), place.x(), 1.0 / sheet.Width()) << zoom;
        EXPECT_NEAR(now.y(), place.y(), 1.0 / sheet.Height()) << zoom;
    };
    SendWheel(*w, kNotchUp, Qt::ControlModifier, QPoint(), at);
    expectPlaceKept("150%");
    EXPECT_GT(panel->verticalScrollBar()->value(), 0);

    // A pinch zooms too, by as much as the fingers spread.
    const QPointingDevice* device = QPointingDevice::primaryPointingDevice();
    QWidget* viewport = panel->viewport();
    auto pinch = [&](Qt::NativeGestureType type, double value) {
        QNativeGestureEvent event(type, device, 2, QPointF(at), QPointF(at),
                                  QPointF(viewport->mapToGlobal(at)), value, QPointF());
        QApplication::sendEvent(viewport, &event);
    };
    pinch(Qt::BeginNativeGesture, 0);
    pinch(Qt::ZoomNativeGesture, 0.2);
    pinch(Qt::ZoomNativeGesture, 0.1);
    pinch(Qt::EndNativeGesture, 0);
    EXPECT_EQ(panel->ZoomPercent(), 198);
    expectPlaceKept("198%");
}

}  // namespace
}  // namespace cvp::shell::testing
