// Using the bars as a user does: after a pick or a click the keys act on the
// report again, and the zoom and go-to-page lists take typed values.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QToolBar>

#include "shell/bars/TBarCombo.h"
#include "shell/preview/TPreviewPanel.h"
#include "shell/support/WindowTestSupport.h"

namespace cvp::shell::testing {
namespace {

using BarUse = WindowTest;

// Compares the application's focus widget, which is the panel only while the window is active, so
// callers activate it first.
bool PreviewHasFocus(TfrmPreview& w) {
    return QApplication::focusWidget() == w.previewPanel;
}

// Selecting everything first makes the typed text replace the list's text instead of adding to it;
// Return then commits it as a user does.
void Type(TBarCombo* list, const QString& text) {
    QLineEdit* edit = list->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// The next message box's text, closed with OK.
void ExpectMessage(QString* text) {
    // The handler must be registered before the typing that raises the box; it writes through the
    // pointer, so each caller's QString stays alive until its check.
    OnNextModal<QMessageBox>([text](QMessageBox* box) {
        *text = box->text();
        box->accept();
    });
}

TEST_F(BarUse, FocusGoesBackToThePreviewAfterAPickOrAClick) {
    auto w = Start({WriteReport("focus.txt", 4)});
    RunLayout(*w);
    // Focus checks need a shown, active window.
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->dxZoom->SetText("100%");
    for (TBarCombo* list : {w->dxZoom, w->dxGoToPage, w->dxFont, w->dxFontSize}) {
        SCOPED_TRACE(list->objectName().toStdString());
        list->setFocus();
        // Waits until the list holds focus, so any move back to the preview is caused by the key
        // and was not already there.
        ASSERT_TRUE(WaitFor([&] { return list->hasFocus(); }));
        // Down on a list picks its next entry, as a choice from the drop-down does.
        QTest::keyClick(list->lineEdit(), Qt::Key_Down);
        EXPECT_TRUE(PreviewHasFocus(*w));
    }
    for (QAction* command : {w->actNextPage, w->actAutoScale, w->actZoomIn}) {
        SCOPED_TRACE(command->objectName().toStdString());
        w->dxZoom->setFocus();
        ASSERT_TRUE(WaitFor([&] { return w->dxZoom->hasFocus(); }));
        QWidget* button = nullptr;
        // The command's button is looked up on every bar, since the test does not fix which bar
        // holds it.
        for (auto* bar : w->findChildren<QToolBar*>())
            if (QWidget* shown = bar->widgetForAction(command))
                button = shown;
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(PreviewHasFocus(*w));
    }
    // And the keys then act on the report.
    RunLayout(*w);
    // Ctrl+End reaching page 4, the last, shows that the preview handles keys again.
    QTest::keyClick(w->previewPanel, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(w->PagePrinter().PageNumber(), 4);
}

TEST_F(BarUse, TypedPageNumbers) {
    auto w = Start({WriteReport("pages.txt", 12)});
    RunLayout(*w);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    Type(w->dxGoToPage, "11");
    EXPECT_EQ(w->PagePrinter().PageNumber(), 11);
    EXPECT_EQ(w->pageStatusPanel->text(), "Page 11 of 12");
    EXPECT_TRUE(w->actFirstPage->isEnabled());
    EXPECT_TRUE(PreviewHasFocus(*w));
    // Numbers above the last page, zero and words all give the same message, and both the page and
    // the list stay at 11.
    for (const char* refused : {"13", "0", "eleven"}) {
        SCOPED_TRACE(refused);
        QString message;
        ExpectMessage(&message);
        Type(w->dxGoToPage, refused);
        EXPECT_EQ(message, "Enter a page number from 1 to 12");
        EXPECT_EQ(w->PagePrinter().PageNumber(), 11);
        EXPECT_EQ(w->dxGoToPage->Text(), "11");
    }
}

TEST_F(BarUse, TypedZoomPercentages) {
    auto w = Start({WriteReport("zoom.txt", 2)});
    RunLayout(*w);
    struct Case {
        const char* typed;
        int percent;  // 0: the whole page
        const char* shown;
    };
    // A percent sign and surrounding spaces are accepted, and "whole page" matches its entry
    // regardless of case; a percent of 0 skips the zoom check.
    for (const Case& c :
         {Case{"120", 120, "120%"}, Case{"35%", 35, "35%"}, Case{" 500 ", 500, "500%"},
          Case{"10", 10, "10%"}, Case{"whole page", 0, "Whole Page"}, Case{"75%", 75, "75%"}}) {
        SCOPED_TRACE(c.typed);
        Type(w->dxZoom, c.typed);
        EXPECT_EQ(w->dxZoom->Text(), c.shown);
        if (c.percent != 0) {
            EXPECT_EQ(w->previewPanel->ZoomPercent(), c.percent);
        }
    }
    // A refused value puts back what was shown, an entry or a percentage.
    w->dxZoom->SetText("Whole Page");
    {
        QString message;
        ExpectMessage(&message);
        Type(w->dxZoom, "2000");
        EXPECT_EQ(w->dxZoom->Text(), "Whole Page");
    }
    // Then with a percentage shown: 9 and 501 lie just outside the accepted 10 to 500.
    Type(w->dxZoom, "75");
    for (const char* refused : {"9", "501", "big"}) {
        SCOPED_TRACE(refused);
        QString message;
        ExpectMessage(&message);
        Type(w->dxZoom, refused);
        EXPECT_EQ(message, "Zoom must be between 10% and 500%");
        EXPECT_EQ(w->previewPanel->ZoomPercent(), 75);
        EXPECT_EQ(w->dxZoom->Text(), "75%");
    }
}

}  // namespace
}  // namespace cvp::shell::testing
