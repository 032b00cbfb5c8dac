/*
 * Renames an unusable history file to a timestamped name, trying the bare name and then "-2"
 * through "-100" without ever replacing an existing path. Its "-journal" and "-wal" companions
 * follow it to the matching names.
 */
#include "history/HistoryFileAside.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

namespace cvp::history {

namespace {

bool PathExists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// Renames without replacing whatever the new name already holds.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    // Where RENAME_NOREPLACE is unsupported (EINVAL or ENOSYS), falls back to checking that the
    // target is absent and then doing a plain rename.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (PathExists(to))
        return false;
    return std::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

std::optional<std::string> MoveFileAside(const std::string& path, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".damaged-" + stamp;
    for (int n = 1; n <= 100; ++n) {
        const std::string aside = n == 1 ? base : base + "-" + std::to_string(n);
        if (!RenameNoReplace(path, aside)) {
            // A taken name moves on to the next number, while any other failure gives up at once.
            if (errno == EEXIST || PathExists(aside))
                continue;
            return std::nullopt;
        }
        // A journal left beside the file belongs to it, not to the next history.
        for (const char* suffix : {"-journal", "-wal"})
            if (PathExists(path + suffix))
                RenameNoReplace(path + suffix, aside + suffix);
        return aside;
    }
    return std::nullopt;
}

}  // namespace cvp::history
