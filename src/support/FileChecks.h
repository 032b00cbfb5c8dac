#pragma once
// Existence and identity tests for files and folders, and the folder of the
// running program.

#include <string>
#include <string_view>

namespace cvp::support {

// True when the path names an existing folder (a link to one counts).
bool DirectoryExists(const std::string& path);
// True when the path names an existing file that is not a folder.
bool FileExistsNotDir(const std::string& path);
// True when both paths name one existing file: the same device and inode,
// links followed (a symbolic or hard link to a file is that file). False
// when either is empty or names nothing.
bool SameFile(const std::string& a, const std::string& b);

// Full path of the running executable; empty when the system does not tell.
std::string ExecutablePath();
// The folder of the running executable, ending with "/"; empty when unknown.
std::string ApplicationFolder();
// The path cut after its last "/", which is kept; empty when it has none.
std::string FolderOfPath(std::string_view path);

}  // namespace cvp::support
