#include "pdf/document/TPDFOutputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "pdf/document/EPDFError.h"

namespace cvp::pdf {
namespace {

std::string CreateMessage(const std::string& target, int error) {
    return "Cannot create file \"" + target + "\". " + std::strerror(error);
}

}  // namespace

TPDFOutputFile::TPDFOutputFile(const std::string& target) : target_(target) {
    std::filesystem::path path(target);
    if (target.empty() || !path.has_filename())
        throw EPDFError(CreateMessage(target, target.empty() ? ENOENT : EISDIR));
    std::filesystem::path folder = path.parent_path();
    std::random_device seed;
    std::mt19937 rng(seed());
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Short and not derived from the target, so that any name the folder
        // accepts for the target can be written through it.
        std::string name = ".cvp-";
        for (int i = 0; i < 10; ++i)
            name += letters[rng() % (sizeof letters - 1)];
        name += ".tmp";
        temp_ = (folder / name).string();
        // 0666 so that the finished file gets the permissions the umask allows,
        // like any newly created file.
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0)
            break;
        if (errno != EEXIST)
            throw EPDFError(CreateMessage(target, errno));
    }
    if (fd_ < 0)
        throw EPDFError(CreateMessage(target, EEXIST));
    buffer_.reserve(kBufferSize);
}

TPDFOutputFile::~TPDFOutputFile() {
    Discard();
}

void TPDFOutputFile::Fail(const char* what, int error) {
    if (!failed_) {
        failed_ = true;
        failure_ =
            std::string("Cannot ") + what + " file \"" + target_ + "\". " + std::strerror(error);
    }
    throw EPDFError(failure_);
}

void TPDFOutputFile::WriteOut(const char* data, size_t size) {
    if (failed_)
        throw EPDFError(failure_);
    if (fd_ < 0)
        Fail("write", EBADF);
    while (size > 0) {
        ssize_t n = ::write(fd_, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail("write", errno);
        }
        if (n == 0)
            Fail("write", ENOSPC);
        data += n;
        size -= static_cast<size_t>(n);
        flushed_ += static_cast<uint64_t>(n);
    }
}

void TPDFOutputFile::Flush() {
    if (buffer_.empty())
        return;
    WriteOut(buffer_.data(), buffer_.size());
    buffer_.clear();
}

void TPDFOutputFile::WriteSlow(std::string_view data) {
    if (failed_)
        throw EPDFError(failure_);
    Flush();
    if (data.size() >= kBufferSize)
        WriteOut(data.data(), data.size());
    else
        buffer_.append(data);
}

void TPDFOutputFile::Commit() {
    try {
        Flush();
        if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS)
            Fail("write", errno);
        int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            Fail("write", errno);
        if (::rename(temp_.c_str(), target_.c_str()) != 0)
            Fail("create", errno);
        temp_.clear();
    } catch (...) {
        Discard();
        throw;
    }
}

void TPDFOutputFile::Discard() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    buffer_.clear();
    buffer_.shrink_to_fit();
}

}  // namespace cvp::pdf
