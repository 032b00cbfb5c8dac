/*
 * Tests where registration writes its files. Env turns a map into an environment lookup, so each
 * case sets exactly the variables it names. MachineDataFolder is derived from the executable's
 * path alone. MachinePlaces and UserPlaces combine the XDG variables with their defaults.
 */
#include <gtest/gtest.h>

#include <map>

#include "desktop/RegistrationPlaces.h"

namespace cvp::desktop {
namespace {

cvp::support::EnvLookup Env(std::map<std::string, std::string> vars) {
    // The lambda holds its own copy of the map; a name not in it reads as unset (nullopt), which
    // is not the same as an empty value.
    return [vars](const std::string& name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end())
            return std::nullopt;
        return it->second;
    };
}

TEST(RegistrationPlaces, MachineDataFolderFollowsTheInstallPrefix) {
    // Only a prefix/bin/cvpreview path outside /usr and / yields prefix/share; every other path,
    // the empty one included, falls back to /usr/local/share.
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/corvane/bin/cvpreview", "/opt/corvane/share"},
        {"/usr/local/bin/cvpreview", "/usr/local/share"},
        // The package manager's tree is not written by hand.
        {"/usr/bin/cvpreview", "/usr/local/share"},
        {"/bin/cvpreview", "/usr/local/share"},
        {"/home/u/build/src/cvpreview", "/usr/local/share"},
        {"/opt/cvbin/cvpreview", "/usr/local/share"},
        {"", "/usr/local/share"},
    };
    for (const auto& [exe, folder] : cases)
        EXPECT_EQ(MachineDataFolder(exe), folder) << exe;
}

TEST(RegistrationPlaces, SettingsFilesFollowTheXdgVariables) {
    const std::string exe = "/opt/cv/bin/cvpreview";
    // With XDG_CONFIG_DIRS unset the machine file goes under /etc/xdg.
    EXPECT_EQ(MachinePlaces(exe, Env({})).iniPath, "/etc/xdg/Corvane/cvPreview.ini");
    // The relative entry is skipped, the first absolute one is used, and its trailing slash adds
    // no extra separator.
    EXPECT_EQ(MachinePlaces(exe, Env({{"XDG_CONFIG_DIRS", "relative:/srv/xdg/:/etc/xdg"}})).iniPath,
              "/srv/xdg/Corvane/cvPreview.ini");

    // With only HOME set, the data and config folders default to .local/share and .config under
    // it.
    const RegistrationPlaces home = UserPlaces(Env({{"HOME", "/home/u"}}));
    EXPECT_EQ(home.dataFolder, "/home/u/.local/share");
    EXPECT_EQ(home.iniPath, "/home/u/.config/Corvane/cvPreview.ini");
    // XDG_DATA_HOME and XDG_CONFIG_HOME take the place of those defaults.
    const RegistrationPlaces xdg =
        UserPlaces(Env({{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/d"}, {"XDG_CONFIG_HOME", "/c"}}));
    EXPECT_EQ(xdg.dataFolder, "/d");
    EXPECT_EQ(xdg.iniPath, "/c/Corvane/cvPreview.ini");
}

}  // namespace
}  // namespace cvp::desktop
