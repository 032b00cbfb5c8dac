// File-type registration, on Qt Core alone: it runs from installers and over
// ssh, where no display and no GUI library is.

#include <cstdio>
#include <string>
#include <vector>

#include "app/modules/ModuleEntry.h"
#include "desktop/FileTypeRegistration.h"
#include "shell/window/startup/StartupArgs.h"

CVP_MODULE_EXPORT int cvp_desktop_main(const char*, int count, const char* const* args) {
    const auto startup = cvp::shell::ParseStartupArgs(std::vector<std::string>(args, args + count));
    const auto failures = cvp::desktop::RunRegistrationSteps(startup.registration);
    for (const std::string& failure : failures)
        std::fprintf(stderr, "cvpreview: %s\n", failure.c_str());
    return failures.empty() ? 0 : 1;
}
