#pragma once
// After a pick from a bar list or a click on a bar button the keyboard
// focus goes back to the preview, so the keys page, scroll and zoom the
// report instead of stepping through the list.

class QMainWindow;
class QWidget;

namespace cvp::shell {

// `preview` is the window's report view.
void ReturnFocusAfterBarUse(QMainWindow& window, QWidget* preview);

}  // namespace cvp::shell
