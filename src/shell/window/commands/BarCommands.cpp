// The bars as the user shapes them: the items by category, the Customise
// dialog, the bars' context menu and the bar check commands.

#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSpinBox>
#include <QToolBar>
#include <QWidgetAction>

#include "shell/bars/TBarCombo.h"
#include "shell/bars/TBarLayout.h"
#include "shell/bars/TMirrorAction.h"
#include "shell/dialogs/TfrmCustomise.h"
#include "shell/window/TfrmPreview.h"

namespace cvp::shell {

namespace {

// The action that shows the field on a bar, when the field sits on one.
QWidgetAction* BarActionOf(const std::vector<QToolBar*>& bars, QWidget* field) {
    // The field matches when it is a bar item's widget or lies inside one.
    for (QToolBar* bar : bars)
        for (QAction* action : bar->actions())
            if (auto* item = qobject_cast<QWidgetAction*>(action)) {
                QWidget* shown = item->defaultWidget();
                if (shown && (shown == field || shown->isAncestorOf(field)))
                    return item;
            }
    return nullptr;
}

}  // namespace

void TfrmPreview::CreateBarItems() {
    std::vector<QToolBar*> bars;
    // Only toolbars that are direct children of the window enter the layout.
    for (QToolBar* bar : findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
        bars.push_back(bar);
    std::vector<TBarItem> items;
    auto command = [&](const QString& category, QAction* action) {
        // The caption drops mnemonic ampersands, so "&Open" is listed as "Open".
        items.push_back({action->objectName(), action->text().remove('&'), category, action});
    };
    auto menu = [&](const QString& category, const char* name) {
        // A menu that is not found adds no item; a found one is renamed "item_" plus its name, and
        // "&File" is captioned "File menu".
        if (auto* found = menuBar()->findChild<QMenu*>(name)) {
            QAction* action = found->menuAction();
            action->setObjectName(QString("item_") + name);
            items.push_back(
                {action->objectName(), found->title().remove('&') + " menu", category, action});
        }
    };
    auto field = [&](const QString& category, const QString& caption, QWidget* original) {
        // A field already on a bar is listed through that bar's action, renamed after the field;
        // otherwise a mirror action owned by the window stands for it.
        QAction* action = BarActionOf(bars, original);
        if (action)
            action->setObjectName("item_" + original->objectName());
        else
            action = new TMirrorAction(caption, original, this);
        items.push_back({action->objectName(), caption, category, action});
    };
    // The order of these calls is the order of the items within each category.
    menu("Default", "mnuOptions");
    field("Default", "Progress", dxProgressBar1);
    field("Default", "PDF Zoom", dxPDFzoom);
    command("Options", actClearHist);
    field("Options", "Colour Scheme", dxThemeCombo);
    command("Options", actAskView);
    menu("File", "mnuFile");
    for (QAction* action : {actOpen, actPageSetup, actPrint, actSavePDF})
        command("File", action);
    field("File", "Printer", dxPrinter);
    command("File", actExit);
    menu("Edit", "mnuEdit");
    command("Edit", actCopyAll);
    field("Edit", "Font", dxFont);
    field("Edit", "Size", dxFontSize);
    field("Edit", "Encoding", dxEncoding);
    command("Edit", actFind);
    menu("View", "mnuView");
    for (QAction* action : {actAutoScale, actFirstPage, actPrevPage})
        command("View", action);
    field("View", "Go to Page", dxGoToPage);
    for (QAction* action : {actNextPage, actLastPage, actZoomIn, actZoomOut})
        command("View", action);
    field("View", "Zoom", dxZoom);
    command("View", actSheetView);
    command("View", actReload);
    command("View", actReloadOnChange);
    menu("Help", "mnuHelp");
    command("Help", actAbout);
    command("Help", actHelp);
    field("History", "History", dxHistory);
    command("History", actDelHist);
    field("History", "Max History Items", dxMaxHist);
    barLayout_ = std::make_unique<TBarLayout>(std::move(items), std::move(bars));

    // The bar check commands show and hide their bars.
    auto follow = [this](QAction* check, QWidget* bar) {
        // Each check starts from whether its bar is hidden now.
        check->setChecked(!bar->isHidden());
        connect(check, &QAction::toggled, bar, &QWidget::setVisible);
        // Only toolbars report visibilityChanged, so the menu bar's check follows only the user's
        // own toggling.
        if (auto* toolBar = qobject_cast<QToolBar*>(bar))
            connect(toolBar, &QToolBar::visibilityChanged, check, [check, toolBar] {
                // hidden with its window is not hidden by the user
                if (toolBar->window()->isVisible())
                    check->setChecked(toolBar->isVisible());
            });
    };
    auto bar = [this](const char* name) { return findChild<QToolBar*>(name); };
    follow(actFontBar, bar("Font"));
    follow(actNavigateBar, pageNoBar);
    follow(actPrinterBar, bar("Printer"));
    follow(actZoomBar, bar("Zoom"));
    follow(actMenuBar, menuBar());
    follow(actMain, bar("General"));
}

QMenu* TfrmPreview::createPopupMenu() {
    // The base menu can be null when the window has no toolbars or docks; a new menu owned by the
    // window is used then.
    QMenu* menu = QMainWindow::createPopupMenu();
    if (!menu)
        menu = new QMenu(this);
    // The menu bar is not listed by the base menu, so its check command is added here to bring it
    // back.
    menu->addAction(actMenuBar);
    menu->addSeparator();
    QAction* customise = menu->addAction("Customise...");
    customise->setObjectName("actCustomise");
    // Each popup gets a new Customise action, parented to that popup menu.
    connect(customise, &QAction::triggered, this, &TfrmPreview::CustomiseBars);
    return menu;
}

void TfrmPreview::CustomiseBars() {
    // The dialog runs modally on barLayout_, which exists only after CreateBarItems has run.
    TfrmCustomise dialog(this, *barLayout_);
    dialog.exec();
}

}  // namespace cvp::shell
