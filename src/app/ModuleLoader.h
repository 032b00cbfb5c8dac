#pragma once
// The program's parts that need large libraries live in modules of their
// own, loaded only when an action needs them: the command line's core, the
// window and the file-type registration.

#include <string>
#include <vector>

namespace cvp::app {

// Loads FILE from beside the program (a build tree) or from its library
// folder (installed), and calls its entry point ENTRYNAME with the arguments
// after the program's path; returns the exit status, 1 with an error line
// when the module cannot be loaded.
int RunModule(const char* file, const char* entryName, const char* argv0,
              const std::vector<std::string>& args);

// Loads FILE from the same places, kept for the life of the process; null,
// with the reason in *why, when it cannot be.
void* LoadModule(const char* file, std::string* why);

}  // namespace cvp::app
