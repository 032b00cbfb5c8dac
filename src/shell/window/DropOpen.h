#pragma once
// Files dropped on the window from a file manager: the first one is opened as
// File Open opens it; a folder, a file of another computer or a drop while
// the window cannot open a report is refused.

namespace cvp::shell {

class TfrmPreview;

// The window takes drops from now on, for as long as it lives.
void AcceptDroppedFiles(TfrmPreview& window);

}  // namespace cvp::shell
