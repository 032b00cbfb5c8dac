#pragma once
// Version information embedded in an executable by the build, in the section
// ".cvp_version": "CVPVERSIONBLOCK1", then NAME=VALUE texts, each ended by a
// NUL, and an empty text at the end.

#include <string>
#include <string_view>

namespace cvp::support {

struct VersionInfo {
    std::string fileDescription;
    std::string fileVersion;
    std::string productVersion;
    std::string companyName;
    std::string internalName;
    std::string legalCopyright;
    std::string legalTrademarks;
    std::string originalFilename;
    std::string comments;
};

inline constexpr char kVersionSectionName[] = ".cvp_version";
inline constexpr std::string_view kVersionBlockMarker{"CVPVERSIONBLOCK1\0", 17};

// Reads the version block of the ELF executable at path. Never throws: a file
// that cannot be read or has no block gives empty texts, and reading stops
// quietly at the first fault, keeping what was read before it.
VersionInfo ReadVersionInfo(const std::string& path);

// Reads the texts of a version block (the section's contents).
VersionInfo ParseVersionBlock(std::string_view block);

}  // namespace cvp::support
