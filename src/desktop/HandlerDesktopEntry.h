#pragma once
// The desktop entry that opens the registered file type with this program. It
// is hidden from menus and named apart from the package's own entry, so that
// removing a registration never touches a file the package installed.

#include <optional>
#include <string>
#include <string_view>

namespace cvp::desktop {

// The executable as the first argument of an Exec value: in double quotes,
// with the escapes of the Desktop Entry Specification for quoted arguments,
// for "%" and for the string value around them. nullopt for a path that a
// desktop entry cannot hold (control characters, not UTF-8).
std::optional<std::string> ExecProgramArgument(std::string_view executablePath);

// The whole entry: Exec="<exe>" %f for the program's MIME type.
std::optional<std::string> HandlerDesktopEntryText(const std::string& executablePath);

// True when the text carries the key this program writes into its entry.
bool IsOwnDesktopEntry(std::string_view text);

}  // namespace cvp::desktop
