#include "shell/window/startup/DisplayCheck.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace cvp::shell {

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

std::string DisplayUnavailableReason() {
    const std::string platform = Env("QT_QPA_PLATFORM");
    // offscreen, minimal, vnc, wayland...: the toolkit's own business.
    if (!platform.empty() && platform.rfind("xcb", 0) != 0)
        return {};
    const std::string display = Env("DISPLAY");
    if (display.empty()) {
        if (platform.empty() && !Env("WAYLAND_DISPLAY").empty())
            return {};
        return "cannot open the display (DISPLAY is not set)";
    }
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    if (failed)
        return "cannot open the display " + display;
    return {};
}

}  // namespace cvp::shell
