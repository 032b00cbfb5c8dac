#pragma once
// Existence tests for files and folders, and the folder of the running program.

#include <string>
#include <string_view>

namespace cvp::support {

// True when the path names an existing folder (a link to one counts).
bool DirectoryExists(const std::string& path);
// True when the path names an existing file that is not a folder.
bool FileExistsNotDir(const std::string& path);

// Full path of the running executable; empty when the system does not tell.
std::string ExecutablePath();
// The folder of the running executable, ending with "/"; empty when unknown.
std::string ApplicationFolder();
// The path cut after its last "/", which is kept; empty when it has none.
std::string FolderOfPath(std::string_view path);

}  // namespace cvp::support
