#pragma once
// Where a file-type registration is written, for the machine or for the user.

#include <string>

#include "support/SpecialFolders.h"

namespace cvp::desktop {

struct RegistrationPlaces {
    std::string dataFolder;  // holds mime/packages and applications; empty when unknown
    std::string iniPath;     // the settings file that keeps "FileExtension"; empty when unknown
};

// <P>/share for a program installed as <P>/bin/cvpreview, else /usr/local/share.
// /usr belongs to the package manager, so a program in /usr/bin registers
// under /usr/local/share as well.
std::string MachineDataFolder(const std::string& executablePath);

// The machine folder above, and Corvane/cvPreview.ini in the first folder of
// $XDG_CONFIG_DIRS (default /etc/xdg).
RegistrationPlaces MachinePlaces(const std::string& executablePath,
                                 const cvp::support::EnvLookup& env);

// $XDG_DATA_HOME (default ~/.local/share), and Corvane/cvPreview.ini in
// $XDG_CONFIG_HOME (default ~/.config), where the viewer keeps its settings.
RegistrationPlaces UserPlaces(const cvp::support::EnvLookup& env);

}  // namespace cvp::desktop
