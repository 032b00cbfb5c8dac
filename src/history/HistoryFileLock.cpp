/*
 * Takes a BSD flock on the history file, retrying every 10 ms until the wait runs out, and keeps
 * the descriptor open for the lock's lifetime. Once locked, it checks that the descriptor still
 * refers to the file the path names. If not, it closes the descriptor and starts again.
 */
#include "history/HistoryFileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "history/EHistory.h"

namespace cvp::history {

namespace {

bool SameFile(int fd, const std::string& path) {
    struct stat opened {};
    struct stat named {};
    if (fstat(fd, &opened) != 0 || stat(path.c_str(), &named) != 0)
        return false;
    // Device and inode identify the file. A removed or replaced path gives a different pair, and a
    // missing one fails stat.
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

}  // namespace

HistoryFileLock::HistoryFileLock(const std::string& path, Mode mode, bool create, int waitMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    // Non-blocking, so the loop below can enforce the deadline itself instead of waiting inside
    // flock.
    const int operation = (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    for (;;) {
        int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
        if (fd < 0) {
            // Without create, a missing file returns with fd_ still -1, so Exists() is false.
            if (errno == ENOENT && !create)
                return;
            throw EFileUnopenable("History file: " + std::string(std::strerror(errno)));
        }
        while (flock(fd, operation) != 0) {
            // EWOULDBLOCK and EINTR are retried. errno is saved first because close may change it.
            if (errno != EWOULDBLOCK && errno != EINTR) {
                const int error = errno;
                close(fd);
                throw EHistory("History file: " + std::string(std::strerror(error)));
            }
            // The deadline is checked only after a failed attempt, so a wait of 0 still tries
            // once.
            if (std::chrono::steady_clock::now() >= deadline) {
                close(fd);
                throw EHistory("The history file is in use by another program");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Another instance may have removed or renamed the file between our
        // open and our lock; then start again on what the path names now.
        if (SameFile(fd, path)) {
            fd_ = fd;
            return;
        }
        // The deadline is computed once before the loop, so attempts on a reopened file share the
        // same wait.
        close(fd);
    }
}

HistoryFileLock::~HistoryFileLock() {
    if (fd_ >= 0)
        close(fd_);  // closing releases the lock
}

}  // namespace cvp::history
