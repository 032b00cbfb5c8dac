#pragma once
// Writes a set of small files so that either every one gets its new content
// or none is touched, and no half-written file is ever seen.

#include <optional>
#include <string>
#include <vector>

namespace cvp::desktop {

struct PlannedFile {
    std::string path;
    std::string content;
};

// Files whose content is already the planned one are left as they are. Each
// file is written beside its target and renamed into place only after all of
// them were written; missing folders are created, and removed again when the
// writing fails. Returns whether a file changed, nullopt on failure, with
// "PATH: reason" in *failure.
std::optional<bool> WriteAllOrNone(const std::vector<PlannedFile>& files,
                                   std::string* failure = nullptr);

// The file's bytes; nullopt when it does not exist or cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

}  // namespace cvp::desktop
