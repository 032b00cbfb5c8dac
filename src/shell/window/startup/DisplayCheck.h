#pragma once
// Whether the viewer can open a window, asked before any GUI object exists:
// the toolkit itself aborts the program with a core dump when it cannot.

#include <string>

namespace cvp::shell {

// Empty when a display can be opened (or the toolkit was told to draw
// without one); otherwise "cannot open the display ..." with the reason.
std::string DisplayUnavailableReason();

}  // namespace cvp::shell
