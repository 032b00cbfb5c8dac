/*
 * Works out the folders and the settings file a registration is written to. The machine data
 * folder follows from where the executable lies. The machine settings file goes in the first
 * absolute entry of XDG_CONFIG_DIRS. The user's places come from the special-folder lookup.
 */
#include "desktop/RegistrationPlaces.h"

namespace cvp::desktop {
namespace {

constexpr char kIniName[] = "/Corvane/cvPreview.ini";

std::string WithoutTrailingSlashes(std::string path) {
    // A lone "/" is kept, so "/etc/xdg//" becomes "/etc/xdg" while "/" stays as it is.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The first absolute folder of $XDG_CONFIG_DIRS; relative entries do not count.
std::string MachineConfigFolder(const cvp::support::EnvLookup& env) {
    const std::string dirs = env("XDG_CONFIG_DIRS").value_or("");
    size_t start = 0;
    // The "<=" lets the entry after the last colon be read; an unset or empty variable gives one
    // empty entry and then the default.
    while (start <= dirs.size()) {
        size_t colon = dirs.find(':', start);
        if (colon == std::string::npos)
            colon = dirs.size();
        const std::string dir = dirs.substr(start, colon - start);
        if (!dir.empty() && dir.front() == '/')
            return WithoutTrailingSlashes(dir);
        start = colon + 1;
    }
    return "/etc/xdg";
}

}  // namespace

std::string MachineDataFolder(const std::string& executablePath) {
    const std::string fallback = "/usr/local/share";
    const size_t slash = executablePath.rfind('/');
    // A relative path or a path without any slash cannot be placed, so it gets the fallback.
    if (executablePath.empty() || executablePath.front() != '/' || slash == std::string::npos)
        return fallback;
    const std::string folder = executablePath.substr(0, slash);
    const size_t parentSlash = folder.rfind('/');
    // For "/cvpreview" the folder is empty, rfind gives npos, and npos + 1 wraps to 0, so the
    // empty name fails the "bin" test.
    if (folder.compare(parentSlash + 1, std::string::npos, "bin") != 0)
        return fallback;
    // "/opt/cv/bin/cvpreview" gives "/opt/cv/share"; "/bin/cvpreview" has an empty prefix and
    // "/usr/bin/cvpreview" the prefix "/usr", and both fall back.
    const std::string prefix = folder.substr(0, parentSlash);
    if (prefix.empty() || prefix == "/usr")
        return fallback;
    return prefix + "/share";
}

RegistrationPlaces MachinePlaces(const std::string& executablePath,
                                 const cvp::support::EnvLookup& env) {
    return {MachineDataFolder(executablePath), MachineConfigFolder(env) + kIniName};
}

RegistrationPlaces UserPlaces(const cvp::support::EnvLookup& env) {
    using namespace cvp::support;
    RegistrationPlaces places{GetFolderPath(csidl::LocalAppData, env),
                              GetFolderPath(csidl::AppData, env)};
    // An unknown config folder stays empty rather than turning into a relative file name.
    if (!places.iniPath.empty())
        places.iniPath += kIniName;
    return places;
}

}  // namespace cvp::desktop
