#pragma once
// The shared-mime-info package that gives the registered extensions the
// program's file type.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cvp::desktop {

inline constexpr char kDataFileMimeType[] = "application/x-cvPreview";
inline constexpr char kDataFileDescription[] = "Corvane Preview Data File";

// The package file: the type, its description, and one glob per entry.
std::string MimePackageText(const std::vector<std::string>& globs);

// True when the text carries the mark this program writes into its package.
bool IsOwnMimePackage(std::string_view text);

// The globs the package gives our type, in file order; nullopt when the text
// is not well-formed.
std::optional<std::vector<std::string>> MimePackageGlobs(std::string_view text);

}  // namespace cvp::desktop
