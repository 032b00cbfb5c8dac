/*
 * Prints the description and version read from the program's own executable, with exit status 1
 * when either is missing.
 */
#include <cstdio>

#include "app/Commands.h"
#include "support/FileChecks.h"
#include "support/VersionInfo.h"

namespace cvp::app {

int RunVersion(const CliOptions&) {
    return PrintVersion();
}

int PrintVersion() {
    std::string executable = support::ExecutablePath();
    support::VersionInfo info = support::ReadVersionInfo(executable);
    if (info.fileDescription.empty() || info.fileVersion.empty())
        return ReportError(executable, "the program's version information is missing");
    std::printf("%s %s\n", info.fileDescription.c_str(), info.fileVersion.c_str());
    // A failed flush, as with a closed or full stdout, also ends in status 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace cvp::app
