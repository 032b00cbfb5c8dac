#include "shell/bars/TMirrorAction.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <functional>

#include "shell/bars/TBarCombo.h"

namespace cvp::shell {
namespace {

// Runs an action when the watched widget receives an event of one type;
// lives as long as the copy it serves.
class OnEvent : public QObject {
public:
    OnEvent(QWidget* watched, QEvent::Type type, QObject* owner, std::function<void()> act)
        : QObject(owner), type_(type), act_(std::move(act)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == type_)
            act_();
        return false;
    }

private:
    QEvent::Type type_;
    std::function<void()> act_;
};

// A copy is off while its original is (a list the layout pass switches off
// takes no choice in a menu either).
void FollowEnabled(QWidget* original, QWidget* copy) {
    copy->setEnabled(original->isEnabled());
    new OnEvent(original, QEvent::EnabledChange, copy,
                [original, copy] { copy->setEnabled(original->isEnabled()); });
}

QWidget* MirrorCombo(QComboBox* original, QWidget* parent) {
    auto* copy = new QComboBox(parent);
    copy->setObjectName(original->objectName() + "_copy");
    copy->setEditable(true);
    copy->lineEdit()->setReadOnly(true);
    copy->setInsertPolicy(QComboBox::NoInsert);
    copy->setModel(original->model());
    copy->setMinimumWidth(original->minimumWidth());
    auto show = [copy, original] {
        const QSignalBlocker block(copy);
        copy->setCurrentIndex(original->currentIndex());
        copy->setEditText(original->currentText());
    };
    show();
    // The original is the one record of the chosen entry: entries put in or
    // taken out with its signals held back (the history) shift the copy's
    // own choice, so the copy looks again when it comes on view.
    new OnEvent(copy, QEvent::Show, copy, show);
    for (auto change : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        QObject::connect(original->model(), change, copy, show, Qt::QueuedConnection);
    QObject::connect(original->model(), &QAbstractItemModel::modelReset, copy, show,
                     Qt::QueuedConnection);
    FollowEnabled(original, copy);
    QObject::connect(original, &QComboBox::currentIndexChanged, copy, show);
    QObject::connect(original, &QComboBox::editTextChanged, copy, show);
    // A bar list set from code says so only through Change.
    if (auto* list = qobject_cast<TBarCombo*>(original))
        QObject::connect(list, &TBarCombo::Change, copy, show);
    // By position: two entries may read alike (the same name opened twice
    // within a second).
    QObject::connect(copy, &QComboBox::activated, original, [original](int index) {
        auto* list = qobject_cast<TBarCombo*>(original);
        if (!list)
            original->setCurrentIndex(index);
        else if (index != list->currentIndex())
            list->SetItemIndex(index);
        else
            list->SetText(list->itemText(index));
    });
    return copy;
}

QWidget* MirrorSpin(QSpinBox* original, QWidget* parent) {
    auto* copy = new QSpinBox(parent);
    copy->setObjectName(original->objectName() + "_copy");
    copy->setRange(original->minimum(), original->maximum());
    copy->setSingleStep(original->singleStep());
    copy->setSuffix(original->suffix());
    copy->setKeyboardTracking(original->keyboardTracking());
    copy->setValue(original->value());
    FollowEnabled(original, copy);
    QObject::connect(original, &QSpinBox::valueChanged, copy, [copy](int value) {
        if (copy->value() != value)
            copy->setValue(value);
    });
    QObject::connect(copy, &QSpinBox::valueChanged, original, [original](int value) {
        if (original->value() != value)
            original->setValue(value);
    });
    return copy;
}

QWidget* MirrorProgress(QProgressBar* original, QWidget* parent) {
    auto* copy = new QProgressBar(parent);
    copy->setRange(original->minimum(), original->maximum());
    copy->setValue(original->value());
    copy->setFixedWidth(original->width());
    QObject::connect(original, &QProgressBar::valueChanged, copy, &QProgressBar::setValue);
    return copy;
}

}  // namespace

TMirrorAction::TMirrorAction(const QString& caption, QWidget* original, QObject* parent)
    : QWidgetAction(parent), caption_(caption), original_(original) {
    setText(caption);
    setObjectName("item_" + original->objectName());
}

QWidget* TMirrorAction::createWidget(QWidget* parent) {
    if (!original_)
        return nullptr;
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(4);
    row->addWidget(new QLabel(caption_, box));
    QWidget* copy = nullptr;
    if (auto* combo = qobject_cast<QComboBox*>(original_.data()))
        copy = MirrorCombo(combo, box);
    else if (auto* spin = qobject_cast<QSpinBox*>(original_.data()))
        copy = MirrorSpin(spin, box);
    else if (auto* progress = qobject_cast<QProgressBar*>(original_.data()))
        copy = MirrorProgress(progress, box);
    if (copy)
        row->addWidget(copy);
    return box;
}

}  // namespace cvp::shell
