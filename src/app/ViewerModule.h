#pragma once
// The window and the file-type registration live in modules of their own,
// loaded only when asked for, so that the headless actions start without
// the GUI toolkit.

#include <string>
#include <vector>

namespace cvp::app {

// Runs the viewer's command line (a report, /S, /D, /R, /A, /X) through the
// module that serves it; returns the exit status.
int RunViewerModule(const char* argv0, const std::vector<std::string>& args);

}  // namespace cvp::app
