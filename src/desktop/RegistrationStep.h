#pragma once
// One step of the registration switches /R, /A and /X, as the command line
// names it; the steps run in command-line order.

#include <string>

namespace cvp::desktop {

enum RegistrationKind {
    rkMachine,    // /R: register an extension for every user of the machine
    rkUser,       // /A: register it for the current user
    rkRemoveAll,  // /X: remove the registrations of both scopes
};

struct RegistrationStep {
    RegistrationKind kind = rkRemoveAll;
    std::string extension;  // one item of the list, trimmed; empty for /X

    bool operator==(const RegistrationStep&) const = default;
};

}  // namespace cvp::desktop
