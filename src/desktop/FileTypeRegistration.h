#pragma once
// The registration switches: make the desktop open files with the given
// extensions in this program, for the machine or the user, or remove that
// again. They need no display and no application object, report nothing and
// never throw: a step that fails leaves what was written before it in place.

#include <string>
#include <vector>

#include "desktop/RegistrationPlaces.h"
#include "desktop/RegistrationStep.h"

namespace cvp::desktop {

// Registers one list item for the machine (/R) or the current user (/A): the
// item's glob in the MIME package, the handler's desktop entry, the item in
// "FileExtension" of that scope's settings file, then the desktop's caches.
void RegisterFileType(bool machineWide, const std::string& extension);

// Removes the package and the entry that this program wrote, machine scope
// first (/X). Other programs' globs stay, and so does "FileExtension".
void UnregisterFileTypes();

// The steps of the command line, in their order.
void RunRegistrationSteps(const std::vector<RegistrationStep>& steps);

// The same work on the given places, for the given executable.
void RegisterFileType(const RegistrationPlaces& places, const std::string& executablePath,
                      const std::string& extension);
void UnregisterFileTypes(const RegistrationPlaces& places);

}  // namespace cvp::desktop
