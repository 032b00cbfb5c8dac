#pragma once
// The viewer's own command line: a document path and the one-letter switches
// /S, /D, /R=list, /A=list and /X.

#include <string>
#include <vector>

#include "desktop/RegistrationStep.h"

namespace cvp::shell {

using cvp::desktop::RegistrationKind;
using cvp::desktop::RegistrationStep;
using cvp::desktop::rkMachine;
using cvp::desktop::rkRemoveAll;
using cvp::desktop::rkUser;

struct StartupArgs {
    std::string documentPath;                    // the last path given; empty when none;
                                                 // "-": standard input
    bool saveToolbarOnClose = false;             // /S
    bool loadSettings = true;                    // cleared by /D
    bool exitRequested = false;                  // /R, /A or /X: register or unregister, then quit
    std::vector<RegistrationStep> registration;  // /R=ext1;ext2, /A=ext1;ext2, /X
};

// Examines every argument after the program path, in order. An absolute path
// begins with "/" here, so a switch is "/" with one letter and then the end or
// "="; arguments starting with "-" and empty ones are not the window's, except
// "-" itself (standard input). After "--" every non-empty argument is a path.
StartupArgs ParseStartupArgs(const std::vector<std::string>& args);

}  // namespace cvp::shell
