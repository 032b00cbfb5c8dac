#pragma once
// Why a path from the command line shows no report, said before the user
// is asked for a file instead.

#include <string>

namespace cvp::shell {

// "No such file: PATH" or "PATH is a folder, not a file"; empty otherwise.
std::string WhyNoDocument(const std::string& path);

}  // namespace cvp::shell
