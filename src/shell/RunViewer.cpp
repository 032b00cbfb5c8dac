#include "shell/RunViewer.h"

#include <QApplication>
#include <cstdio>

#include "shell/DisplayCheck.h"
#include "shell/FileTypeRegistration.h"
#include "shell/StartupArgs.h"
#include "shell/TfrmPreview.h"

namespace cvp::shell {

int RunViewer(const char* argv0, const std::vector<std::string>& args) {
    // The registration switches end the program without a window, so they
    // run before anything needs a display: from an installer or over ssh.
    if (const StartupArgs startup = ParseStartupArgs(args); startup.exitRequested) {
        RunRegistrationSteps(startup.registration);
        return 0;
    }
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
    // An open dialog cancelled at start ends the program.
    if (window.ExitRequested || !window.StartupCompleted())
        return 0;
    return app.exec();
}

}  // namespace cvp::shell
