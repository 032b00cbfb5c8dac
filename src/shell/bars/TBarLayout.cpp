/*
 * Keeps the arrangement of command actions on a fixed set of tool bars, reaching each action
 * through the item whose name it carries. The constructor records each bar's item names as the
 * design Reset returns to, along with each button's caption style. Every move takes the action off
 * its bar before adding it, and AddToBar puts the recorded style back on the new button. Save and
 * Restore keep the names for each bar under a key named after the bar's object name.
 */
#include "shell/bars/TBarLayout.h"

#include <QAction>
#include <QSettings>
#include <QToolBar>
#include <QToolButton>

namespace cvp::shell {

namespace {

const QString kSeparator = QStringLiteral("|");

}  // namespace

const QStringList& TBarLayout::Categories() {
    static const QStringList categories = {"Default", "Options", "File",   "Edit",
                                           "View",    "Help",    "History"};
    return categories;
}

TBarLayout::TBarLayout(std::vector<TBarItem> items, std::vector<QToolBar*> bars)
    : items_(std::move(items)), bars_(std::move(bars)) {
    for (QToolBar* bar : bars_) {
        design_[bar] = Names(bar);
        for (QAction* action : bar->actions())
            if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
                buttonStyles_[action] = button->toolButtonStyle();
    }
}

const TBarItem* TBarLayout::Find(const QString& name) const {
    // The first item with that name in list order; nullptr when none has it.
    for (const TBarItem& item : items_)
        if (item.name == name)
            return &item;
    return nullptr;
}

QToolBar* TBarLayout::BarOf(const TBarItem& item) const {
    for (QToolBar* bar : bars_)
        if (bar->actions().contains(item.action))
            return bar;
    return nullptr;
}

void TBarLayout::Place(const TBarItem& item, QToolBar* bar) {
    Remove(item);
    AddToBar(bar, item.action);
}

void TBarLayout::Remove(const TBarItem& item) {
    if (QToolBar* bar = BarOf(item))
        bar->removeAction(item.action);
}

void TBarLayout::Reset() {
    for (QToolBar* bar : bars_)
        Rebuild(bar, design_[bar]);
}

QStringList TBarLayout::Names(QToolBar* bar) const {
    QStringList names;
    for (QAction* action : bar->actions()) {
        if (action->isSeparator()) {
            names.append(kSeparator);
            continue;
        }
        for (const TBarItem& item : items_)
            if (item.action == action)
                names.append(item.name);
    }
    return names;
}

void TBarLayout::Save(QSettings& settings) const {
    // Clears the whole group first, so keys left from bars this layout does not hold are dropped.
    settings.remove("Toolbar/Items");
    for (QToolBar* bar : bars_)
        settings.setValue("Toolbar/Items/" + bar->objectName(), Names(bar));
}

bool TBarLayout::Restore(const QSettings& settings) {
    bool any = false;
    for (QToolBar* bar : bars_) {
        const QString key = "Toolbar/Items/" + bar->objectName();
        // A bar with no stored key keeps its current arrangement.
        if (!settings.contains(key))
            continue;
        any = true;
        Rebuild(bar, settings.value(key).toStringList());
    }
    return any;
}

void TBarLayout::Rebuild(QToolBar* bar, const QStringList& names) {
    // Items first leave whatever bar they are on, so that each sits in one
    // place only.
    for (const QString& name : names)
        if (const TBarItem* item = Find(name))
            Remove(*item);
    // Everything else on the bar goes too, including actions that are no item, since Names lists
    // only items and separators.
    for (QAction* action : bar->actions())
        bar->removeAction(action);
    // Unknown names are skipped; each "|" makes a new separator.
    for (const QString& name : names) {
        if (name == kSeparator)
            bar->addSeparator();
        else if (const TBarItem* item = Find(name))
            AddToBar(bar, item->action);
    }
}

void TBarLayout::AddToBar(QToolBar* bar, QAction* action) {
    bar->addAction(action);
    const auto style = buttonStyles_.find(action);
    if (style == buttonStyles_.end())
        return;
    // Only actions that sat on a button at construction have a style to put back.
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
        button->setToolButtonStyle(style->second);
}

}  // namespace cvp::shell
