// The window: Qt Widgets and everything drawn on the screen.

#include <string>
#include <vector>

#include "app/modules/ModuleEntry.h"
#include "shell/window/startup/RunViewer.h"

CVP_MODULE_EXPORT int cvp_window_main(const char* argv0, int count, const char* const* args) {
    return cvp::shell::RunViewer(argv0, std::vector<std::string>(args, args + count));
}
