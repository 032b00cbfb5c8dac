#pragma once
// Which commands sit on which bar, and in what order: the items the user can
// move on and off the bars, by category, and the arrangement kept under
// "Toolbar/Items" of the settings.

#include <QString>
#include <QStringList>
#include <Qt>
#include <map>
#include <vector>

class QAction;
class QSettings;
class QToolBar;

namespace cvp::shell {

struct TBarItem {
    QString name;      // the action's object name
    QString caption;   // as the customisation lists it
    QString category;  // "Default", "Options", "File", "Edit", "View", "Help", "History"
    QAction* action;   // what goes on a bar
};

class TBarLayout {
public:
    static const QStringList& Categories();

    TBarLayout(std::vector<TBarItem> items, std::vector<QToolBar*> bars);

    const std::vector<TBarItem>& Items() const { return items_; }
    const std::vector<QToolBar*>& Bars() const { return bars_; }
    const TBarItem* Find(const QString& name) const;
    // The bar an item is on; nullptr when it is on none.
    QToolBar* BarOf(const TBarItem& item) const;

    // Puts the item at the end of the bar, taking it off the bar it was on.
    void Place(const TBarItem& item, QToolBar* bar);
    void Remove(const TBarItem& item);
    // The arrangement the window was built with.
    void Reset();

    // Item names in bar order, "|" for a separator; actions that are no item
    // are left out.
    QStringList Names(QToolBar* bar) const;
    void Save(QSettings& settings) const;
    // Rebuilds the bars named in the settings; names that are no item are
    // skipped. False when nothing was stored.
    bool Restore(const QSettings& settings);

private:
    void Rebuild(QToolBar* bar, const QStringList& names);
    // A button made anew for an item keeps the caption style it was designed with.
    void AddToBar(QToolBar* bar, QAction* action);

    std::vector<TBarItem> items_;
    std::vector<QToolBar*> bars_;
    std::map<QToolBar*, QStringList> design_;
    std::map<QAction*, Qt::ToolButtonStyle> buttonStyles_;
};

}  // namespace cvp::shell
