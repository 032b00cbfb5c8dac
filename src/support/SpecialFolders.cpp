#include "support/SpecialFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace cvp::support {
namespace {

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string Join(const std::string& base, const std::string& tail) {
    if (base.empty())
        return {};
    if (base == "/")
        return "/" + tail;
    return base + "/" + tail;
}

std::string Env(const EnvLookup& env, const std::string& name) {
    std::optional<std::string> value = env(name);
    return value ? *value : std::string();
}

std::string Home(const EnvLookup& env) {
    std::string home = Env(env, "HOME");
    if (home.empty() || home.front() != '/')
        return {};
    return WithoutTrailingSlashes(home);
}

// An XDG base directory variable counts only when it holds an absolute path.
std::string BaseDir(const EnvLookup& env, const char* variable, const char* homeRelative) {
    std::string value = Env(env, variable);
    if (!value.empty() && value.front() == '/')
        return WithoutTrailingSlashes(value);
    return Join(Home(env), homeRelative);
}

std::string ConfigHome(const EnvLookup& env) {
    return BaseDir(env, "XDG_CONFIG_HOME", ".config");
}
std::string DataHome(const EnvLookup& env) {
    return BaseDir(env, "XDG_DATA_HOME", ".local/share");
}

// Reads one line of user-dirs.dirs: XDG_<NAME>_DIR="$HOME/..." or "/...".
// Returns false for comments and lines in any other form.
bool ParseUserDirLine(const std::string& line, const std::string& key, const std::string& home,
                      std::string& path) {
    size_t p = line.find_first_not_of(" \t");
    if (p == std::string::npos || line.compare(p, key.size(), key) != 0)
        return false;
    p = line.find_first_not_of(" \t", p + key.size());
    if (p == std::string::npos || line[p] != '=')
        return false;
    p = line.find_first_not_of(" \t", p + 1);
    if (p == std::string::npos || line[p] != '"')
        return false;
    ++p;
    std::string value;
    if (line.compare(p, 5, "$HOME") == 0 && (line[p + 5] == '/' || line[p + 5] == '"')) {
        if (home.empty())
            return false;
        value = home;
        p += 5;
    } else if (p >= line.size() || line[p] != '/') {
        return false;
    }
    for (; p < line.size() && line[p] != '"'; ++p) {
        if (line[p] == '\\' && p + 1 < line.size())
            ++p;
        value += line[p];
    }
    path = WithoutTrailingSlashes(value);
    return true;
}

}  // namespace

std::optional<std::string> ProcessEnv(const std::string& name) {
    if (const char* value = std::getenv(name.c_str()); value && *value)
        return std::string(value);
    if (name == "HOME") {
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* found = nullptr;
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_dir)
            return std::string(found->pw_dir);
    }
    return std::nullopt;
}

std::string XdgUserDir(const std::string& name, const EnvLookup& env) {
    std::string home = Home(env);
    std::string result;
    std::string config = ConfigHome(env);
    if (!config.empty()) {
        std::ifstream file(config + "/user-dirs.dirs");
        std::string line, key = "XDG_" + name + "_DIR";
        std::string path;
        // Later lines win, as when the file is sourced by a shell.
        while (std::getline(file, line))
            if (ParseUserDirLine(line, key, home, path))
                result = path;
    }
    if (!result.empty())
        return result;
    static const std::pair<const char*, const char*> kDefaults[] = {
        {"DESKTOP", "Desktop"},     {"DOCUMENTS", "Documents"}, {"DOWNLOAD", "Downloads"},
        {"MUSIC", "Music"},         {"PICTURES", "Pictures"},   {"PUBLICSHARE", "Public"},
        {"TEMPLATES", "Templates"}, {"VIDEOS", "Videos"}};
    for (const auto& [key, folder] : kDefaults)
        if (name == key)
            return Join(home, folder);
    return home;
}

std::string GetFolderPath(int id, const EnvLookup& env) {
    switch (id) {
        case csidl::DeskTop:
        case csidl::DeskTopDirectory:
            return XdgUserDir("DESKTOP", env);
        case csidl::Personal:
            return XdgUserDir("DOCUMENTS", env);
        case csidl::MyMusic:
            return XdgUserDir("MUSIC", env);
        case csidl::MyPictures:
            return XdgUserDir("PICTURES", env);
        case csidl::MyVideos:
            return XdgUserDir("VIDEOS", env);
        case csidl::Templates:
            return XdgUserDir("TEMPLATES", env);
        case csidl::AppData:
            return ConfigHome(env);
        case csidl::LocalAppData:
            return DataHome(env);
        case csidl::Profile:
            return Home(env);
        case csidl::Fonts:
            return Join(DataHome(env), "fonts");
        case csidl::Programs:
        case csidl::StartMenu:
            return Join(DataHome(env), "applications");
        case csidl::Startup:
            return Join(ConfigHome(env), "autostart");
        case csidl::CommonAppData:
            return "/etc/xdg";
        case csidl::CommonPrograms:
        case csidl::CommonStartMenu:
            return "/usr/share/applications";
        case csidl::CommonStartup:
            return "/etc/xdg/autostart";
        case csidl::ProgramFiles:
            return "/opt";
        default:
            // Virtual folders (Drives, Printers, Network, ...) and Windows-only ones.
            return {};
    }
}

std::string GetFolderPath(int id) {
    return GetFolderPath(id, ProcessEnv);
}

std::string SystemTempPath(const EnvLookup& env) {
    std::string dir = Env(env, "TMPDIR");
    if (dir.empty())
        dir = "/tmp";
    return WithoutTrailingSlashes(dir);
}

std::string SystemTempPath() {
    return SystemTempPath(ProcessEnv);
}

}  // namespace cvp::support
