#pragma once
// Keeps a history file that cannot be used under a new name beside it.

#include <ctime>
#include <optional>
#include <string>

namespace cvp::history {

// Renames the file to "<path>.damaged-yyyymmdd-hhmmss" (local time of
// "when"), or with "-2", "-3", ... added when that name is taken; never
// replaces an existing file. A journal beside the file goes along. Returns
// the new path, or nothing when the file could not be renamed.
std::optional<std::string> MoveFileAside(const std::string& path, std::time_t when);

}  // namespace cvp::history
