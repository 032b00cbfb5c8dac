// The bars and menus as users shape them: the lists in the menus, the
// Customise dialog moving commands on and off the bars, the arrangement kept
// with /S only, and the bar check commands.

#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "shell/bars/TBarCombo.h"
#include "shell/bars/TBarLayout.h"
#include "shell/dialogs/TfrmCustomise.h"
#include "shell/support/WindowTestSupport.h"

namespace cvp::shell::testing {
namespace {

using BarCustomisation = WindowTest;

// Lists the widget's actions in order by object name, with "|" for each separator, so a whole menu
// compares as one string list; an action with no object name gives an empty string.
QStringList ActionNames(const QWidget* container) {
    QStringList names;
    for (QAction* action : container->actions())
        names.append(action->isSeparator() ? "|" : action->objectName());
    return names;
}

// Searches every descendant of the window by object name and gives null when no bar matches, so
// the callers that use the result straight away rely on the bar existing.
QToolBar* Bar(TfrmPreview& w, const char* name) {
    return w.findChild<QToolBar*>(name);
}

// Chooses the category, the command and the bar, then clicks the button.
void Move(TfrmCustomise* d, const QString& category, const QString& command, const QString& bar,
          QPushButton* button) {
    // The row is the category's position in TBarLayout::Categories(), so the dialog's rows must
    // keep that order; an unknown category gives -1, which clears the current row.
    d->lstCategories->setCurrentRow(TBarLayout::Categories().indexOf(category));
    // An ASSERT in a void helper returns from Move only; the test goes on, but the failure is
    // recorded with the command's name.
    ASSERT_TRUE(d->SelectCommand(command)) << command.toStdString();
    // An empty bar name leaves the bar list as it is, as Remove does not need a target bar.
    if (!bar.isEmpty())
        d->cmbBar->setCurrentText(bar);
    // A disabled button means the dialog refuses this command for this bar; the check stops there
    // with the command's name rather than clicking without effect.
    ASSERT_TRUE(button->isEnabled()) << command.toStdString();
    button->click();
}

TEST_F(BarCustomisation, MenusHoldTheListsAndTheirCopiesFollowTheOriginals) {
    auto w = Start({WriteReport("two.txt", 2)});
    RunLayout(*w);
    QMenu* file = w->menuBar()->findChild<QMenu*>("mnuFile");
    QMenu* edit = w->menuBar()->findChild<QMenu*>("mnuEdit");
    QMenu* view = w->menuBar()->findChild<QMenu*>("mnuView");
    ASSERT_TRUE(file && edit && view);
    EXPECT_EQ(ActionNames(file),
              (QStringList{"actOpen", "|", "item_dxPrinter", "actPageSetup", "actPrintSetup",
                           "actPrint", "|", "actSavePDF", "|", "actExit"}));
    // Only the first seven entries of the Edit menu are fixed; anything after item_dxHistory is
    // left free.
    EXPECT_EQ(ActionNames(edit).mid(0, 7),
              (QStringList{"actCopyAll", "|", "item_dxFont", "item_dxFontSize", "actAutoScale", "|",
                           "item_dxHistory"}));
    EXPECT_EQ(ActionNames(view),
              (QStringList{"actZoomIn", "actZoomOut", "item_dxZoom", "|", "actSheetView", "|",
                           "actReload", "actReloadOnChange"}));

    // The menu is popped up before its copy of the font size list is looked up, as a user opens
    // it, and is hidden again at the end.
    edit->popup(QPoint(0, 0));
    auto* size = edit->findChild<QComboBox*>("dxFontSize_copy");
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->currentText(), w->dxFontSize->Text());
    EXPECT_TRUE(w->AutoFit);
    // setCurrentIndex does not emit activated, so the signal a user's pick sends is emitted by
    // hand.
    size->setCurrentIndex(size->findText("10"));
    emit size->activated(size->currentIndex());  // as a click on the entry
    EXPECT_EQ(w->dxFontSize->Text(), "10");
    // AutoFit turning false shows that the pick reached the original list's handler, not only its
    // text.
    EXPECT_FALSE(w->AutoFit) << "the original's change handler ran";
    // The link runs the other way too: text set on the original shows in the copy.
    w->dxFontSize->SetText("Auto");
    EXPECT_EQ(size->currentText(), "Auto");
    edit->hide();
}

TEST_F(BarCustomisation, CustomiseMovesCommandsAndSlashSKeepsTheArrangement) {
    const std::string report = WriteReport("two.txt", 2);
    {
        // "/s" makes the window store the arrangement; the block's end destroys the window, so the
        // settings are written before they are read back below.
        auto w = Start({"/s", report});
        // createPopupMenu hands the menu to the caller, so the unique_ptr deletes it.
        std::unique_ptr<QMenu> context(w->createPopupMenu());
        QAction* customise = context->findChild<QAction*>("actCustomise");
        ASSERT_NE(customise, nullptr);
        EXPECT_TRUE(context->actions().contains(w->actMenuBar));
        bool seen = false;
        // The handler is registered before the trigger, because it must run while the modal dialog
        // is open.
        OnNextModal<TfrmCustomise>([&](TfrmCustomise* d) {
            seen = true;
            EXPECT_EQ(d->lstCategories->count(), 7);
            // Open is added to Zoom, Print is taken off its bar, the font list goes to History,
            // and Max History Items goes to General.
            Move(d, "File", "Open", "Zoom", d->btnAdd);
            Move(d, "File", "Print", "", d->btnRemove);
            Move(d, "Edit", "Font", "History", d->btnAdd);
            Move(d, "History", "Max History Items", "General", d->btnAdd);
            d->btnClose->click();
        });
        customise->trigger();
        ASSERT_TRUE(seen);
        EXPECT_TRUE(Bar(*w, "Zoom")->actions().contains(w->actOpen));
        EXPECT_FALSE(Bar(*w, "Printer")->actions().contains(w->actPrint));
        // A list added to a bar moves the widget itself, while the spin box gets a twin named
        // "_copy" (checked below).
        EXPECT_TRUE(Bar(*w, "History")->isAncestorOf(w->dxFont)) << "the list itself moved";
        EXPECT_FALSE(Bar(*w, "Font")->isAncestorOf(w->dxFont));
        auto* copy = Bar(*w, "General")->findChild<QSpinBox*>("dxMaxHist_copy");
        ASSERT_NE(copy, nullptr);
        // A value set in the copy reaches the original spin box.
        copy->setValue(7);
        EXPECT_EQ(w->dxMaxHist->value(), 7);
    }
    QSettings s(QSettings::IniFormat, QSettings::UserScope, "Corvane", "cvPreview");
    // The stored arrangement lists each bar's commands by action object name under Toolbar/Items/
    // followed by the bar's name.
    EXPECT_TRUE(s.value("Toolbar/Items/Zoom").toStringList().contains("actOpen"));
    {
        // A start without /s still loads the stored arrangement.
        auto w = Start({report});
        EXPECT_TRUE(Bar(*w, "Zoom")->actions().contains(w->actOpen));
        EXPECT_FALSE(Bar(*w, "Printer")->actions().contains(w->actPrint));
        EXPECT_TRUE(Bar(*w, "History")->isAncestorOf(w->dxFont));
        EXPECT_NE(Bar(*w, "General")->findChild<QSpinBox*>("dxMaxHist_copy"), nullptr);

        // Reset gives the bars as designed.
        OnNextModal<TfrmCustomise>([&](TfrmCustomise* d) {
            d->btnReset->click();
            d->btnClose->click();
        });
        w->CustomiseBars();
        EXPECT_FALSE(Bar(*w, "Zoom")->actions().contains(w->actOpen));
        EXPECT_TRUE(Bar(*w, "Printer")->actions().contains(w->actPrint));
        EXPECT_TRUE(Bar(*w, "Font")->isAncestorOf(w->dxFont));
    }
    // "/D" must give the designed bars, whatever arrangement is stored.
    auto w = Start({"/d", report});
    EXPECT_TRUE(Bar(*w, "Printer")->actions().contains(w->actPrint)) << "/D: the bars as designed";
}

TEST_F(BarCustomisation, CaptionedButtonsKeepTheirCaptionsAcrossASlashSStart) {
    const std::string report = WriteReport("two.txt", 2);
    auto captioned = [](TfrmPreview& w) {
        return std::vector<QAction*>{w.actAutoScale, w.actPageSetup, w.actPrint,
                                     w.actSavePDF,   w.actDelHist,   w.actExit};
    };
    // For each captioned action it finds the tool button that shows it on any bar (the last bar
    // found wins); when no button shows it, the result is ToolButtonFollowStyle, so a missing
    // button fails the comparison.
    auto styles = [&](TfrmPreview& w) {
        std::vector<Qt::ToolButtonStyle> result;
        for (QAction* action : captioned(w)) {
            QToolButton* button = nullptr;
            for (QToolBar* bar : w.findChildren<QToolBar*>())
                if (auto* shown = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
                    button = shown;
            result.push_back(button ? button->toolButtonStyle() : Qt::ToolButtonFollowStyle);
        }
        return result;
    };
    // All six buttons are expected to show their text beside the icon.
    const std::vector<Qt::ToolButtonStyle> designed(6, Qt::ToolButtonTextBesideIcon);
    { EXPECT_EQ(styles(*Start({"/S", report})), designed); }
    auto w = Start({"/S", report});
    EXPECT_EQ(styles(*w), designed) << "the layout stored at the first close is loaded";
    // Moved by the customisation, a button keeps its caption on its new bar.
    w->BarLayout().Place(*w->BarLayout().Find("actPrint"), Bar(*w, "Zoom"));
    EXPECT_EQ(styles(*w), designed);
}

TEST_F(BarCustomisation, BarCheckCommandsShowAndHideTheirBars) {
    auto w = Start({WriteReport("two.txt", 2)});
    // The window is shown first: in a hidden window every widget reports isVisible false, so a
    // hidden bar could not be told from a shown one.
    w->show();
    struct Case {
        QAction* check;
        QWidget* bar;
    } cases[] = {{w->actFontBar, Bar(*w, "Font")},       {w->actZoomBar, Bar(*w, "Zoom")},
                 {w->actPrinterBar, Bar(*w, "Printer")}, {w->actMain, Bar(*w, "General")},
                 {w->actNavigateBar, w->pageNoBar},      {w->actMenuBar, w->menuBar()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.check->objectName().toStdString());
        ASSERT_NE(c.bar, nullptr);
        EXPECT_TRUE(c.check->isChecked());
        // Each bar starts checked and is triggered twice, hidden and then shown again, so the loop
        // leaves every bar as it found it.
        c.check->trigger();
        EXPECT_FALSE(c.bar->isVisible());
        EXPECT_FALSE(c.check->isChecked());
        c.check->trigger();
        EXPECT_TRUE(c.bar->isVisible());
        EXPECT_TRUE(c.check->isChecked());
    }
    // Hiding a bar by its own toggle clears the command's check mark.
    Bar(*w, "Zoom")->toggleViewAction()->trigger();
    EXPECT_FALSE(w->actZoomBar->isChecked());
}

}  // namespace
}  // namespace cvp::shell::testing
