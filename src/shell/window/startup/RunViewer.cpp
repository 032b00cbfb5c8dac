#include "shell/window/startup/RunViewer.h"

#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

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
    const DisplayChoice display = ChooseDisplay();
    if (!display.unavailable.empty()) {
        std::fprintf(stderr, "cvpreview: %s\n", display.unavailable.c_str());
        return 1;
    }
    // The window takes a while to build; the report is read meanwhile.
    cvp::document::DocumentPrefetch prefetch;
    prefetch.Start(startup.documentPath);
    // The command line has been read already; the toolkit gets none of it.
    std::string platformSwitch = "-platform", platform = display.platform;
    std::vector<char*> argv = {const_cast<char*>(argv0)};
    if (!platform.empty()) {
        argv.push_back(platformSwitch.data());
        argv.push_back(platform.data());
    }
    int argc = static_cast<int>(argv.size());
    argv.push_back(nullptr);
    QApplication app(argc, argv.data());
    QApplication::setApplicationName("Corvane Preview");
    // The compositor matches the window to its desktop entry by this id.
    QGuiApplication::setDesktopFileName("com.corvane.cvpreview");
    TfrmPreview window(startup, nullptr, &prefetch);
    // An open dialog cancelled at start ends the program.
    if (window.ExitRequested || !window.StartupCompleted())
        return 0;
    return app.exec();
}

}  // namespace cvp::shell
