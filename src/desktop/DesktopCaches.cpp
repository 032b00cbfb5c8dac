/*
 * Runs the desktop cache tools as child processes with no input and their output discarded,
 * waiting for each one to finish.
 */
#include "desktop/DesktopCaches.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QStandardPaths>
#include <QString>
#include <cerrno>
#include <vector>

extern char** environ;

namespace cvp::desktop {
namespace {

void RunQuietly(const char* tool, const std::string& folder) {
    const QString program = QStandardPaths::findExecutable(tool);
    // A tool not found on PATH, or a folder that does not exist, is skipped silently.
    if (program.isEmpty() || ::access(folder.c_str(), F_OK) != 0)
        return;
    const std::string path = program.toStdString();
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return;
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // stderr becomes a copy of the /dev/null opened as stdout.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv = {const_cast<char*>(path.c_str()), const_cast<char*>(folder.c_str()),
                               nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        // The wait is retried when a signal interrupts it, so the tool has ended before the next
        // one starts.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}

}  // namespace

void RefreshDesktopCaches(const std::string& dataFolder) {
    RunQuietly("update-mime-database", dataFolder + "/mime");
    RunQuietly("update-desktop-database", dataFolder + "/applications");
}

}  // namespace cvp::desktop
