#pragma once

namespace cvp::shell {

// Starts the desktop window with the program's own command line.
int RunViewer(int argc, char** argv);

}  // namespace cvp::shell
