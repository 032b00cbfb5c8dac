#pragma once
// A small tmpfs mounted over a folder for one test (root only), for
// failures that permissions cannot cause for root: a full disk, a
// read-only file system.

#include <sys/mount.h>

#include <string>

namespace cvp::test {

class ScratchMount {
public:
    ScratchMount(const std::string& where, const char* options, unsigned long flags = 0)
        : where_(where) {
        mounted_ = ::mount("tmpfs", where.c_str(), "tmpfs", flags, options) == 0;
    }
    ~ScratchMount() {
        if (mounted_)
            ::umount2(where_.c_str(), MNT_DETACH);
    }
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;
    bool Mounted() const { return mounted_; }

private:
    std::string where_;
    bool mounted_ = false;
};

}  // namespace cvp::test
