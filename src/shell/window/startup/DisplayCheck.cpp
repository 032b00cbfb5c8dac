#include "shell/window/startup/DisplayCheck.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace cvp::shell {

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// A compositor listens on a socket named by WAYLAND_DISPLAY, relative to
// XDG_RUNTIME_DIR unless it is a path.
bool WaylandAnswers(const std::string& name) {
    std::string path = name;
    if (!StartsWith(path, "/")) {
        const std::string runtime = Env("XDG_RUNTIME_DIR");
        if (runtime.empty())
            return false;
        path = runtime + "/" + name;
    }
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

bool XAnswers(const std::string& display) {
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    return !failed;
}

}  // namespace

DisplayChoice ChooseDisplay() {
    const std::string platform = Env("QT_QPA_PLATFORM");
    // The variable may list several platforms to try in turn.
    const bool tryWayland = platform.empty() || platform.find("wayland") != std::string::npos;
    const bool tryX = platform.empty() || platform.find("xcb") != std::string::npos;
    // offscreen, minimal, vnc...: the toolkit's own business.
    if (!tryWayland && !tryX)
        return {};
    // A socket handed over by the compositor needs no name.
    if (tryWayland && !Env("WAYLAND_SOCKET").empty())
        return {};

    const std::string wayland = tryWayland ? Env("WAYLAND_DISPLAY") : "";
    const std::string display = tryX ? Env("DISPLAY") : "";
    if (!wayland.empty() && WaylandAnswers(wayland))
        return {};
    if (!display.empty() && XAnswers(display)) {
        // The toolkit would try Wayland first and complain on the way.
        return {{}, !wayland.empty() && platform.empty() ? "xcb" : ""};
    }

    if (wayland.empty() && display.empty()) {
        if (!tryWayland)
            return {"cannot open the display (DISPLAY is not set)", {}};
        if (!tryX)
            return {"cannot open the display (WAYLAND_DISPLAY is not set)", {}};
        return {"cannot open the display (neither WAYLAND_DISPLAY nor DISPLAY is set)", {}};
    }
    if (wayland.empty())
        return {"cannot open the display " + display, {}};
    std::string reason = "cannot open the Wayland display " + wayland;
    if (!display.empty())
        reason += " nor the display " + display;
    else if (tryX)
        reason += " (DISPLAY is not set)";
    return {reason, {}};
}

}  // namespace cvp::shell
