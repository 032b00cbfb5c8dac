/*
 * Lets the user place commands on tool bars through a TBarLayout held by reference. The categories
 * list picks which commands show, and the commands list shows each command's caption with the bar
 * it is on. Add, Remove and Reset change the layout and then rebuild the list. Each list row
 * carries the command's name in Qt::UserRole, and the buttons use it to find the TBarItem.
 */
#include "shell/dialogs/TfrmCustomise.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "shell/bars/TBarLayout.h"

namespace cvp::shell {

TfrmCustomise::TfrmCustomise(QWidget* owner, TBarLayout& layout) : QDialog(owner), layout_(layout) {
    setObjectName("frmCustomise");
    setWindowTitle("Customise");

    lstCategories = new QListWidget(this);
    lstCategories->setObjectName("lstCategories");
    lstCategories->addItems(TBarLayout::Categories());
    lstCategories->setMaximumWidth(120);
    lstCommands = new QListWidget(this);
    lstCommands->setObjectName("lstCommands");
    cmbBar = new QComboBox(this);
    cmbBar->setObjectName("cmbBar");
    // Combo indices follow the order of Bars(), which Add relies on to pick the bar.
    for (QToolBar* bar : layout_.Bars())
        cmbBar->addItem(bar->windowTitle());
    btnAdd = new QPushButton("&Add to Bar", this);
    btnAdd->setObjectName("btnAdd");
    btnRemove = new QPushButton("&Remove from Bar", this);
    btnRemove->setObjectName("btnRemove");
    btnReset = new QPushButton("Re&set Bars", this);
    btnReset->setObjectName("btnReset");
    btnClose = new QPushButton("Close", this);
    btnClose->setObjectName("btnClose");
    btnClose->setDefault(true);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Categories:", this), 0, 0);
    grid->addWidget(new QLabel("Commands:", this), 0, 1);
    grid->addWidget(lstCategories, 1, 0);
    grid->addWidget(lstCommands, 1, 1);
    auto* side = new QVBoxLayout;
    auto* barLabel = new QLabel("&Bar:", this);
    barLabel->setBuddy(cmbBar);
    side->addWidget(barLabel);
    side->addWidget(cmbBar);
    side->addWidget(btnAdd);
    side->addWidget(btnRemove);
    side->addStretch(1);
    side->addWidget(btnReset);
    grid->addLayout(side, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid, 1);
    column->addLayout(buttons);
    resize(520, 360);

    connect(lstCategories, &QListWidget::currentRowChanged, this, &TfrmCustomise::ShowCategory);
    connect(lstCommands, &QListWidget::currentRowChanged, this, &TfrmCustomise::UpdateButtons);
    connect(btnAdd, &QPushButton::clicked, this, [this] {
        const int row = lstCommands->currentRow();
        const int bar = cmbBar->currentIndex();
        if (auto* item = lstCommands->currentItem(); item && bar >= 0) {
            if (const TBarItem* barItem = layout_.Find(item->data(Qt::UserRole).toString()))
                layout_.Place(*barItem, layout_.Bars()[static_cast<size_t>(bar)]);
        }
        // Rebuilding clears the list and its selection, so the row is selected again to keep the
        // user's place and the button states.
        ShowCategory();
        lstCommands->setCurrentRow(row);
    });
    connect(btnRemove, &QPushButton::clicked, this, [this] {
        const int row = lstCommands->currentRow();
        if (auto* item = lstCommands->currentItem()) {
            if (const TBarItem* barItem = layout_.Find(item->data(Qt::UserRole).toString()))
                layout_.Remove(*barItem);
        }
        ShowCategory();
        lstCommands->setCurrentRow(row);
    });
    connect(btnReset, &QPushButton::clicked, this, [this] {
        layout_.Reset();
        // No row is selected again after Reset, so Add and Remove grey out until a command is
        // chosen.
        ShowCategory();
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // Set after the connections, so the first category's commands fill the list at once.
    lstCategories->setCurrentRow(0);
}

void TfrmCustomise::ShowCategory() {
    lstCommands->clear();
    const QString category =
        lstCategories->currentItem() ? lstCategories->currentItem()->text() : QString();
    for (const TBarItem& item : layout_.Items()) {
        if (item.category != category)
            continue;
        QString text = item.caption;
        // Two spaces and a bracket mark the bar's name; SelectCommand cuts the text at the same
        // marker.
        if (QToolBar* bar = layout_.BarOf(item))
            text += "  (" + bar->windowTitle() + ")";
        auto* entry = new QListWidgetItem(text, lstCommands);
        entry->setData(Qt::UserRole, item.name);
    }
    UpdateButtons();
}

void TfrmCustomise::UpdateButtons() {
    const TBarItem* item = nullptr;
    if (auto* entry = lstCommands->currentItem())
        item = layout_.Find(entry->data(Qt::UserRole).toString());
    btnAdd->setEnabled(item != nullptr);
    // Remove needs the command to be on a bar; Add only needs a known command.
    btnRemove->setEnabled(item != nullptr && layout_.BarOf(*item) != nullptr);
}

bool TfrmCustomise::SelectCommand(const QString& caption) {
    for (int row = 0; row < lstCommands->count(); ++row) {
        // Compares the caption without its bar suffix, so "Print  (Standard)" matches "Print".
        // Returns false and leaves the selection as it was when nothing matches.
        if (lstCommands->item(row)->text().section("  (", 0, 0) == caption) {
            lstCommands->setCurrentRow(row);
            return true;
        }
    }
    return false;
}

}  // namespace cvp::shell
