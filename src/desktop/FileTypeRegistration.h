#pragma once
// The registration switches: make the desktop open files with the given
// extensions in this program, for the machine or the user, or remove that
// again. They need no display and no application object and never throw: a
// step that fails leaves what was written before it in place, and says why.

#include <optional>
#include <string>
#include <vector>

#include "desktop/RegistrationPlaces.h"
#include "desktop/RegistrationStep.h"

namespace cvp::desktop {

// Why a step did not do its work: "PATH: reason". Nothing when it did, or
// when there was nothing to do (an item that names no extension).
using RegistrationFailure = std::optional<std::string>;

// Registers one list item for the machine (/R) or the current user (/A): the
// item's glob in the MIME package, the handler's desktop entry, the item in
// "FileExtension" of that scope's settings file, then the desktop's caches.
RegistrationFailure RegisterFileType(bool machineWide, const std::string& extension);

// Removes the package and the entry that this program wrote, machine scope
// first (/X). Other programs' globs stay, and so does "FileExtension". One
// failure for each scope that could not be cleared.
std::vector<std::string> UnregisterFileTypes();

// The steps of the command line, in their order; a failed step does not stop
// the ones after it. The failures, one line each.
std::vector<std::string> RunRegistrationSteps(const std::vector<RegistrationStep>& steps);

// The same work on the given places, for the given executable.
RegistrationFailure RegisterFileType(const RegistrationPlaces& places,
                                     const std::string& executablePath,
                                     const std::string& extension);
RegistrationFailure UnregisterFileTypes(const RegistrationPlaces& places);

}  // namespace cvp::desktop
