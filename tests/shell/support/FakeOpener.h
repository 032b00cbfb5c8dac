#pragma once
// Stands in for the desktop's xdg-open: first on PATH while it lives, it
// writes each path it is asked to open to a log and ends with a chosen exit
// status.

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "helpers/RunProgram.h"

namespace cvp::shell::testing {

class FakeOpener {
public:
    explicit FakeOpener(int exitStatus) {
        const std::string script = folder_.Write(
            "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + folder_.File("opened.log") +
                            "'\nexit " + std::to_string(exitStatus) + "\n");
        ::chmod(script.c_str(), 0755);
        const char* path = std::getenv("PATH");
        previousPath_ = path ? path : "";
        ::setenv("PATH", (folder_.Path() + ":" + previousPath_).c_str(), 1);
    }
    ~FakeOpener() { ::setenv("PATH", previousPath_.c_str(), 1); }
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    // The paths opened so far, one a line.
    std::string Opened() const {
        struct stat st {};
        if (::stat(folder_.File("opened.log").c_str(), &st) != 0)
            return {};
        return cvp::test::ReadFile(folder_.File("opened.log"));
    }

private:
    cvp::test::TempFolder folder_;
    std::string previousPath_;
};

}  // namespace cvp::shell::testing
