/*
 * Wires every bar list, and every bar except the find bar, found on the window at call time so
 * that using them sends keyboard focus back to the preview; widgets added later are not wired.
 */
#include "shell/bars/BarFocus.h"

#include <QMainWindow>
#include <QToolBar>

#include "shell/bars/TBarCombo.h"
#include "shell/bars/TFindBar.h"

namespace cvp::shell {

void ReturnFocusAfterBarUse(QMainWindow& window, QWidget* preview) {
    auto toPreview = [preview] {
        // Only while the preview is enabled and its window is shown.
        if (preview->isEnabled() && preview->window()->isVisible())
            preview->setFocus(Qt::OtherFocusReason);
    };
    for (auto* list : window.findChildren<TBarCombo*>()) {
        QObject::connect(list, &QComboBox::activated, preview, toPreview);
        QObject::connect(list, &TBarCombo::Entered, preview, toPreview);
    }
    for (auto* bar : window.findChildren<QToolBar*>()) {
        // The find bar keeps the focus in its own field.
        if (qobject_cast<TFindBar*>(bar) != nullptr)
            continue;
        QObject::connect(bar, &QToolBar::actionTriggered, preview, toPreview);
    }
}

}  // namespace cvp::shell
