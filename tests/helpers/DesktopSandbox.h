#pragma once
// A private desktop for registration tests: its own XDG folders and home, no
// display; and a copy of the program installed with "cmake --install".

#include <string>
#include <vector>

#include "helpers/RunProgram.h"

namespace cvp::test {

class DesktopSandbox {
public:
    DesktopSandbox();
    const std::string& Data() const { return data_; }          // $XDG_DATA_HOME
    const std::string& Config() const { return config_; }      // $XDG_CONFIG_HOME
    const std::string& MachineConfig() const { return etc_; }  // first of $XDG_CONFIG_DIRS
    std::string File(const std::string& name) const { return root_.File(name); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        return root_.Write(name, bytes);
    }
    // Runs a program in this desktop.
    ProgramResult Run(const std::vector<std::string>& argv) const;
    // What the freedesktop tools say: the type of a file, and the desktop
    // entry that opens a type; empty when they cannot tell.
    std::string FileType(const std::string& path) const;
    std::string DefaultHandler(const std::string& mimeType) const;

private:
    TempFolder root_;
    std::string data_, config_, etc_;
};

// "cmake --install" of this build into the prefix; false on failure, with the
// reason in *log.
bool InstallInto(const std::string& prefix, std::string* log);

// "FileExtension" of an INI file the program wrote; empty when absent.
std::string IniFileExtension(const std::string& iniPath);

}  // namespace cvp::test
