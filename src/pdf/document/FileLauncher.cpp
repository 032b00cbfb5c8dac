#include "pdf/document/FileLauncher.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace cvp::pdf {

void OpenWithDefaultApplication(const std::string& path) noexcept {
    // The shell puts xdg-open in the background and exits at once, so the
    // viewer is not our child and leaves no zombie behind.
    const char* script = "xdg-open \"$1\" >/dev/null 2>&1 </dev/null &";
    char* argv[] = {const_cast<char*>("sh"),         const_cast<char*>("-c"),
                    const_cast<char*>(script),       const_cast<char*>("sh"),
                    const_cast<char*>(path.c_str()), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ) != 0)
        return;
    int status;
    waitpid(pid, &status, 0);
}

}  // namespace cvp::pdf
