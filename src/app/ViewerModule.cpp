/*
 * Sends the viewer's arguments to the desktop module when startup parsing asks to exit, and
 * otherwise to the window module.
 */
#include "app/ViewerModule.h"

#include "app/ModuleLoader.h"
#include "shell/window/startup/StartupArgs.h"

namespace cvp::app {

int RunViewerModule(const char* argv0, const std::vector<std::string>& args) {
    if (cvp::shell::ParseStartupArgs(args).exitRequested)
        return RunModule("libcvpreview-desktop.so", "cvp_desktop_main", argv0, args);
    return RunModule("libcvpreview-window.so", "cvp_window_main", argv0, args);
}

}  // namespace cvp::app
