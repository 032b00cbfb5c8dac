#pragma once
// A list, number field or progress bar of the window shown in one more place
// (a menu, another bar): each place gets its own copy, which shows what the
// original shows and hands a choice made in it to the original, so that the
// original's change handler runs as for a choice on its bar.

#include <QPointer>
#include <QWidgetAction>

namespace cvp::shell {

class TMirrorAction : public QWidgetAction {
    Q_OBJECT
public:
    TMirrorAction(const QString& caption, QWidget* original, QObject* parent);

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    QString caption_;
    QPointer<QWidget> original_;
};

}  // namespace cvp::shell
