#include "shell/window/startup/RunViewer.h"

#include <QApplication>
#include <cstdio>

#include "desktop/FileTypeRegistration.h"
#include "document/DocumentPrefetch.h"
#include "shell/window/TfrmPreview.h"
#include "shell/window/startup/DisplayCheck.h"
#include "shell/window/startup/StartupArgs.h"

namespace cvp::shell {

int RunViewer(const char* argv0, const std::vector<std::string>& args) {
    // The registration switches end the program without a window, so they
    // run before anything needs a display: from an installer or over ssh.
    const StartupArgs startup = ParseStartupArgs(args);
    if (startup.exitRequested) {
        const auto failures = cvp::desktop::RunRegistrationSteps(startup.registration);
        for (const std::string& failure : failures)
            std::fprintf(stderr, "cvpreview: %s\n", failure.c_str());
        return failures.empty() ? 0 : 1;
    }
    if (const std::string why = DisplayUnavailableReason(); !why.empty()) {
        std::fprintf(stderr, "cvpreview: %s\n", why.c_str());
        return 1;
    }
    // The window takes a while to build; the report is read meanwhile.
    cvp::document::DocumentPrefetch prefetch;
    prefetch.Start(startup.documentPath);
    // The command line has been read already; the toolkit gets none of it.
    int argc = 1;
    char* argv[] = {const_cast<char*>(argv0), nullptr};
    QApplication app(argc, argv);
    QApplication::setApplicationName("Corvane Preview");
    TfrmPreview window(startup, nullptr, &prefetch);
    // An open dialog cancelled at start ends the program.
    if (window.ExitRequested || !window.StartupCompleted())
        return 0;
    return app.exec();
}

}  // namespace cvp::shell
