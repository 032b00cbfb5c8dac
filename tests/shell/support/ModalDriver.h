#pragma once
// Acts on the next modal window once it is shown, for tests that call a
// function which runs its own dialog loop.

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace cvp::shell::testing {

// Calls act with the active modal window as soon as there is one; if act
// leaves it open, it is closed so that the test cannot hang.
inline void WhenModalShown(std::function<void(QWidget*)> act) {
    QTimer::singleShot(0, [act = std::move(act)]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            WhenModalShown(std::move(act));
            return;
        }
        QPointer<QWidget> shown(modal);
        act(modal);
        QTimer::singleShot(0, [shown] {
            if (shown && shown->isVisible())
                shown->close();
        });
    });
}

// The same for the next modal window of type T: one of another type (the
// dialog that opens T) is passed over until T shows.
template <class T>
void WhenModalOfTypeShown(std::function<void(T*)> act) {
    QTimer::singleShot(0, [act = std::move(act)]() mutable {
        T* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        if (modal == nullptr) {
            WhenModalOfTypeShown<T>(std::move(act));
            return;
        }
        QPointer<T> shown(modal);
        act(modal);
        QTimer::singleShot(0, [shown] {
            if (shown && shown->isVisible())
                shown->close();
        });
    });
}

}  // namespace cvp::shell::testing
