#pragma once
// The window's own part of the stored settings: its bars, its placement on
// the screen and the texts of its lists, restored at start and saved at close.

#include <string>

namespace cvp::shell {

class TfrmPreview;

// The window at its designed size, fitted into the screen it is on and
// centred there: the placement of a start with nothing restored.
void CentreOnScreen(TfrmPreview& window);

// The bar layout, then the placement; when the bar layout is stored but
// cannot be loaded the placement is not restored either (false).
bool RestoreBarsAndPlacement(TfrmPreview& window);

// The placement, the list texts and PDFViewAction; the bar layout only with
// SaveToolbarOnClose. False when the file could not be written; the file
// that was there is then left as it was.
bool SaveViewerSettings(TfrmPreview& window);
// What the user is told when that failed.
std::string SettingsNotSavedNotice();

}  // namespace cvp::shell
