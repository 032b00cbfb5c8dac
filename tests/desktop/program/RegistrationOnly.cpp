// The registration switches alone, in a program that links Qt Core and no
// GUI library: whatever they need to run is here, and nothing more.
#include <cstdio>
#include <string>
#include <vector>

#include "desktop/FileTypeRegistration.h"
#include "shell/window/startup/StartupArgs.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const cvp::shell::StartupArgs startup = cvp::shell::ParseStartupArgs(args);
    if (!startup.exitRequested)
        return 2;
    const auto failures = cvp::desktop::RunRegistrationSteps(startup.registration);
    for (const std::string& failure : failures)
        std::fprintf(stderr, "cvpreview: %s\n", failure.c_str());
    return failures.empty() ? 0 : 1;
}
