#include "support/SpecialFolders.h"

#include <gtest/gtest.h>

#include <map>

#include "TempDir.h"

using namespace cvp::support;

namespace {

EnvLookup FakeEnv(std::map<std::string, std::string> values) {
    return [values](const std::string& name) -> std::optional<std::string> {
        auto found = values.find(name);
        if (found == values.end())
            return std::nullopt;
        return found->second;
    };
}

}  // namespace

TEST(SpecialFolders, ReadsUserDirsFile) {
    TempDir config;
    config.Write("user-dirs.dirs",
                 "# written by xdg-user-dirs-update\n"
                 "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"
                 "XDG_DESKTOP_DIR=\"/srv/desk/\"\n"
                 "XDG_MUSIC_DIR=\"$HOME\"\n"
                 "XDG_VIDEOS_DIR=\"$HOME/My \\\"Films\\\"\"\n"
                 "XDG_PICTURES_DIR=\"relative/ignored\"\n"
                 "  XDG_TEMPLATES_DIR = \"$HOME/Vorlagen\"\n"
                 "#XDG_TEMPLATES_DIR=\"$HOME/commented\"\n");
    EnvLookup env = FakeEnv({{"HOME", "/home/u/"}, {"XDG_CONFIG_HOME", config.path()}});
    EXPECT_EQ(GetFolderPath(csidl::Personal, env), "/home/u/Docs");
    EXPECT_EQ(GetFolderPath(csidl::DeskTop, env), "/srv/desk");
    EXPECT_EQ(GetFolderPath(csidl::DeskTopDirectory, env), "/srv/desk");
    EXPECT_EQ(GetFolderPath(csidl::MyMusic, env), "/home/u");
    EXPECT_EQ(GetFolderPath(csidl::MyVideos, env), "/home/u/My \"Films\"");
    EXPECT_EQ(GetFolderPath(csidl::MyPictures, env), "/home/u/Pictures");
    EXPECT_EQ(GetFolderPath(csidl::Templates, env), "/home/u/Vorlagen");
    EXPECT_EQ(GetFolderPath(csidl::AppData, env), config.path());
    EXPECT_EQ(GetFolderPath(csidl::Profile, env), "/home/u");
}

TEST(SpecialFolders, DefaultsWithoutUserDirsFile) {
    EnvLookup env = FakeEnv({{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "relative/is/ignored"}});
    EXPECT_EQ(GetFolderPath(csidl::Personal, env), "/home/u/Documents");
    EXPECT_EQ(GetFolderPath(csidl::DeskTop, env), "/home/u/Desktop");
    EXPECT_EQ(GetFolderPath(csidl::AppData, env), "/home/u/.config");
    EXPECT_EQ(GetFolderPath(csidl::LocalAppData, env), "/home/u/.local/share");
    EXPECT_EQ(GetFolderPath(csidl::Fonts, env), "/home/u/.local/share/fonts");
    EXPECT_EQ(GetFolderPath(csidl::CommonAppData, env), "/etc/xdg");

    env = FakeEnv({{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/data/"}});
    EXPECT_EQ(GetFolderPath(csidl::LocalAppData, env), "/data");
    EXPECT_EQ(GetFolderPath(csidl::Fonts, env), "/data/fonts");
}

TEST(SpecialFolders, FoldersWithoutMeaningAreEmpty) {
    EnvLookup env = FakeEnv({{"HOME", "/home/u"}});
    // Controls, Printers, Recent, RecycleBin, Drives, Network, WinDir, system folder.
    for (int id : {1, 3, 4, 8, 10, 17, 18, 36, 37, 61, 69})
        EXPECT_EQ(GetFolderPath(id, env), "") << id;
    EXPECT_EQ(GetFolderPath(-1, env), "");
    EXPECT_EQ(GetFolderPath(1000, env), "");
}

TEST(SpecialFolders, NoHomeGivesNoHomeFolders) {
    // Never a path such as "/Documents" made from a missing home folder.
    EnvLookup env = FakeEnv({});
    EXPECT_EQ(GetFolderPath(csidl::Personal, env), "");
    EXPECT_EQ(GetFolderPath(csidl::Profile, env), "");
    EXPECT_EQ(GetFolderPath(csidl::AppData, env), "");
}

TEST(SpecialFolders, ProcessHomeIsKnown) {
    std::string profile = GetFolderPath(csidl::Profile);
    ASSERT_FALSE(profile.empty());
    EXPECT_EQ(profile.front(), '/');
}

TEST(SpecialFolders, TempPathWithoutTrailingSlash) {
    EXPECT_EQ(SystemTempPath(FakeEnv({})), "/tmp");
    EXPECT_EQ(SystemTempPath(FakeEnv({{"TMPDIR", ""}})), "/tmp");
    EXPECT_EQ(SystemTempPath(FakeEnv({{"TMPDIR", "/var/tmp/"}})), "/var/tmp");
    EXPECT_EQ(SystemTempPath(FakeEnv({{"TMPDIR", "/scratch"}})), "/scratch");
    EXPECT_EQ(SystemTempPath(FakeEnv({{"TMPDIR", "/"}})), "/");
}
