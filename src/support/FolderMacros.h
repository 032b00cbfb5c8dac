#pragma once
// Folder macros: "%NAME%" for an environment variable, "%*Personal%" and the
// like for a special folder, "%*TempDir%" for the temporary folder. Letter case
// of a macro does not matter; an unknown macro stays in the text.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cvp::support {

// Only this many bytes of the environment, laid out as NAME=value texts each
// ended by a NUL, are taken into the macro table.
inline constexpr size_t kEnvironmentByteLimit = 4096;

// Resolves a shell special-folder id to a path.
using FolderResolver = std::function<std::string(int id)>;

// Builds a macro table of "NAME|value" entries from environment texts
// ("NAME=value"), the special folders and the temporary folder, sorted.
std::vector<std::string> BuildFolderMacroTable(const std::vector<std::string>& environment,
                                               const FolderResolver& folderPath,
                                               const std::string& tempPath);

// Replaces every macro of the table found in the text; each entry is tried
// once, in table order.
std::string ExpandFolderMacros(std::string_view text, const std::vector<std::string>& table);

// The process-wide table, built from the process environment on first use and
// never rebuilt.
const std::vector<std::string>& FolderMacroTable();

std::string ExpandFolderMacros(std::string_view text);

}  // namespace cvp::support
