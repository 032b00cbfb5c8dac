#pragma once

#include <string>
#include <vector>

namespace cvp::shell {

// Opens the window with the viewer's own arguments (the document and the
// slash switches); the program's name is argv0. Returns the exit status.
int RunViewer(const char* argv0, const std::vector<std::string>& args);

}  // namespace cvp::shell
