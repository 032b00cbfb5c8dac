#pragma once
// Well-known folders of the user's session, addressed by the shell special-folder
// ids that stored settings and folder macros use, mapped to XDG folders.

#include <functional>
#include <optional>
#include <string>

namespace cvp::support {

// Shell special-folder ids (CSIDL numbers) with a Linux meaning.
namespace csidl {
inline constexpr int DeskTop = 0;
inline constexpr int Programs = 2;
inline constexpr int Personal = 5;
inline constexpr int Startup = 7;
inline constexpr int StartMenu = 11;
inline constexpr int MyMusic = 13;
inline constexpr int MyVideos = 14;
inline constexpr int DeskTopDirectory = 16;
inline constexpr int Fonts = 20;
inline constexpr int Templates = 21;
inline constexpr int CommonStartMenu = 22;
inline constexpr int CommonPrograms = 23;
inline constexpr int CommonStartup = 24;
inline constexpr int AppData = 26;
inline constexpr int LocalAppData = 28;
inline constexpr int CommonAppData = 35;
inline constexpr int ProgramFiles = 38;
inline constexpr int MyPictures = 39;
inline constexpr int Profile = 40;
}  // namespace csidl

// Looks up an environment variable; empty when it is not set.
using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The process environment; HOME falls back to the password database.
std::optional<std::string> ProcessEnv(const std::string& name);

// The folder's path without a trailing "/", or the empty text for a folder that
// has no meaning here. The path need not exist.
std::string GetFolderPath(int id);
std::string GetFolderPath(int id, const EnvLookup& env);

// An XDG user directory such as "DOCUMENTS" or "DESKTOP", read from
// user-dirs.dirs in the configuration folder; defaults to the usual English
// folder name under the home folder. Empty when there is no home folder.
std::string XdgUserDir(const std::string& name, const EnvLookup& env);

// $TMPDIR, else /tmp, without its trailing "/".
std::string SystemTempPath();
std::string SystemTempPath(const EnvLookup& env);

}  // namespace cvp::support
