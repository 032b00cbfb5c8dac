#include "shell/RunViewer.h"

#include <QApplication>
#include <cstdio>

#include "shell/DisplayCheck.h"
#include "shell/TfrmPreview.h"

namespace cvp::shell {

int RunViewer(const char* argv0, const std::vector<std::string>& args) {
    if (const std::string why = DisplayUnavailableReason(); !why.empty()) {
        std::fprintf(stderr, "cvpreview: %s\n", why.c_str());
        return 1;
    }
    // The command line has been read already; the toolkit gets none of it.
    int argc = 1;
    char* argv[] = {const_cast<char*>(argv0), nullptr};
    QApplication app(argc, argv);
    QApplication::setApplicationName("Corvane Preview");
    TfrmPreview window(args);
    // The registration switches end the program without a window; so does
    // an open dialog cancelled at start.
    // TODO(file-type registration): perform window.Startup.registerMachine,
    // registerUser and unregisterAll here once that module exists.
    if (window.ExitRequested || !window.StartupCompleted())
        return 0;
    return app.exec();
}

}  // namespace cvp::shell
