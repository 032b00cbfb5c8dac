#pragma once
// The window's stored settings (INI file ~/.config/Corvane/cvPreview.ini;
// "MaxLines" also from the system-wide file): read at start, written at close.

#include <string>

namespace cvp::shell {

class TfrmPreview;

// "Settings/HistoryPassPhrase"; the default phrase when it is missing or empty.
std::string StoredHistoryPassPhrase();

// PDFViewAction, "Max History Items" and the history pass phrase always; with LoadSettings also
// the bar layout, the window placement, "PDF Zoom" and MaxLines (0 without).
void ApplyStoredSettings(TfrmPreview& window);

// PDFViewAction, "Max History Items", the placement and "PDF Zoom"; the bar layout only with
// SaveToolbarOnClose.
void SaveViewerSettings(TfrmPreview& window);

}  // namespace cvp::shell
