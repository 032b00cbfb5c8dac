#pragma once
// After a pick from a bar list or a click on a bar button the keyboard
// focus goes back to the preview, so the keys page, scroll and zoom the
// report instead of stepping through the list.

namespace cvp::shell {

class TfrmPreview;

void ReturnFocusAfterBarUse(TfrmPreview& window);

}  // namespace cvp::shell
