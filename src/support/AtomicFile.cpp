/*
 * Writes through a buffer into a temporary file that is opened exclusively beside the target, and
 * publishes it only in Commit, by rename. Write appends to a buffer of kBufferSize bytes;
 * WriteSlow flushes that buffer and sends large pieces straight to WriteOut, which loops over
 * partial writes. Fail keeps the first error, and every later write throws it again. Discard runs
 * from the destructor and on any Commit failure; it closes and unlinks the temporary file.
 */
#include "support/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>

namespace cvp::support {

AtomicFile::AtomicFile(const std::string& target) : target_(target) {
    std::filesystem::path path(target);
    // An empty target, or one ending in a separator (no file name), is refused before anything is
    // created.
    if (target.empty() || !path.has_filename())
        throw EAtomicFile(target.empty() ? ENOENT : EISDIR, true);
    std::filesystem::path folder = path.parent_path();
    std::random_device seed;
    std::mt19937 rng(seed());
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // O_EXCL makes a name already taken fail with EEXIST, which tries another name, up to 100
    // tries; any other error ends at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Short and not derived from the target, so that any name the folder
        // accepts for the target can be written through it.
        std::string name = ".cvp-";
        for (int i = 0; i < 10; ++i)
            name += letters[rng() % (sizeof letters - 1)];
        name += ".tmp";
        temp_ = (folder / name).string();
        // 0666 so that a new file gets the permissions the umask allows, like
        // any newly created file.
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd_ >= 0)
            break;
        if (errno != EEXIST) {
            const int error = errno;
            temp_.clear();
            throw EAtomicFile(error, true);
        }
    }
    if (fd_ < 0) {
        temp_.clear();
        throw EAtomicFile(EEXIST, true);
    }
    // A file replaced keeps its permission bits; only the owner's own file
    // (not a link's destination) counts.
    struct stat old {};
    if (::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
        ::fchmod(fd_, old.st_mode & 0777) != 0) {
        const int error = errno;
        Discard();
        throw EAtomicFile(error, true);
    }
    buffer_.reserve(kBufferSize);
}

AtomicFile::~AtomicFile() {
    Discard();
}

void AtomicFile::Fail(int error, bool creating) {
    if (error_ == 0) {
        // A zero errno is stored as EIO, so error_ stays nonzero once anything has failed.
        error_ = error != 0 ? error : EIO;
        errorCreating_ = creating;
    }
    throw EAtomicFile(error_, errorCreating_);
}

void AtomicFile::WriteOut(const char* data, size_t size) {
    if (error_ != 0)
        Fail(error_, errorCreating_);
    if (fd_ < 0)
        Fail(EBADF, false);
    while (size > 0) {
        ssize_t n = ::write(fd_, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno, false);
        }
        // A write that accepts no bytes is taken as a full disk; otherwise the loop would never
        // end.
        if (n == 0)
            Fail(ENOSPC, false);
        data += n;
        size -= static_cast<size_t>(n);
        flushed_ += static_cast<uint64_t>(n);
    }
}

void AtomicFile::Flush() {
    if (buffer_.empty())
        return;
    WriteOut(buffer_.data(), buffer_.size());
    buffer_.clear();
}

void AtomicFile::WriteSlow(std::string_view data) {
    if (error_ != 0)
        Fail(error_, errorCreating_);
    Flush();
    if (data.size() >= kBufferSize)
        WriteOut(data.data(), data.size());
    else
        buffer_.append(data);
}

void AtomicFile::Commit() {
    try {
        Flush();
        // fsync failing with EINVAL or EROFS is tolerated as the file not supporting a sync.
        if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS)
            Fail(errno, false);
        int fd = fd_;
        // fd_ is cleared before close, so a Discard after a failed close does not close the
        // descriptor a second time.
        fd_ = -1;
        if (::close(fd) != 0)
            Fail(errno, false);
        if (::rename(temp_.c_str(), target_.c_str()) != 0)
            Fail(errno, true);
        // With temp_ empty, the destructor's Discard unlinks nothing once the file is in place.
        temp_.clear();
    } catch (...) {
        Discard();
        throw;
    }
}

void AtomicFile::Discard() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    buffer_.clear();
    // shrink_to_fit also gives back the kBufferSize bytes reserved by the constructor.
    buffer_.shrink_to_fit();
}

}  // namespace cvp::support
