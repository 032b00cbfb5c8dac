#pragma once
// A private folder below $TMPDIR for the files a fuzz target writes, made on
// first use and removed at exit once the target has emptied it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace cvp::fuzz {

inline char g_scratchFolder[4096];

inline void RemoveScratchFolder() {
    rmdir(g_scratchFolder);
}

inline const std::string& ScratchFolder(const char* target) {
    static const std::string folder = [target] {
        const char* tmp = std::getenv("TMPDIR");
        std::snprintf(g_scratchFolder, sizeof g_scratchFolder, "%s/%s.XXXXXX",
                      tmp && *tmp ? tmp : "/tmp", target);
        if (!mkdtemp(g_scratchFolder))
            std::abort();
        std::atexit(RemoveScratchFolder);
        return std::string(g_scratchFolder);
    }();
    return folder;
}

}  // namespace cvp::fuzz
