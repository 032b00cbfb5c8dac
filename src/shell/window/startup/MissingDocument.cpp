/*
 * Says why a path cannot be opened: stat fails on it, or it names a folder; any other path gives
 * an empty string.
 */
#include "shell/window/startup/MissingDocument.h"

#include <sys/stat.h>

namespace cvp::shell {

std::string WhyNoDocument(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return "No such file: " + path;
    if (S_ISDIR(st.st_mode))
        return path + " is a folder, not a file";
    return {};
}

}  // namespace cvp::shell
