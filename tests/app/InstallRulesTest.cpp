// "cmake --install" lays the program out where the freedesktop
// specifications, man, bash-completion and AppStream look for it.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "helpers/DesktopSandbox.h"
#include "helpers/Judges.h"

namespace fs = std::filesystem;
using cvp::test::RunProgram;
using cvp::test::TempFolder;

namespace {

std::string FirstMatch(const std::string& text, const char* pattern) {
    std::smatch match;
    return std::regex_search(text, match, std::regex(pattern)) ? match[1].str() : "";
}

TEST(InstallRules, ProgramEntryIconsAndManualUnderThePrefix) {
    TempFolder tmp;
    const std::string prefix = tmp.File("prefix");
    std::string log;
    ASSERT_TRUE(cvp::test::InstallInto(prefix, &log)) << log;

    const auto version = RunProgram({prefix + "/bin/cvpreview", "--version"});
    EXPECT_EQ(version.exitCode, 0) << version.err;
    EXPECT_TRUE(fs::is_regular_file(prefix + "/share/man/man1/cvpreview.1.gz"));
    EXPECT_TRUE(fs::is_regular_file(prefix + "/share/bash-completion/completions/cvpreview"));
    EXPECT_TRUE(fs::is_regular_file(prefix + "/share/doc/cvpreview/copyright"));
    EXPECT_TRUE(fs::is_regular_file(prefix + "/share/doc/cvpreview/changelog.gz"));
#ifndef CVP_WITH_GUI
    EXPECT_FALSE(fs::exists(prefix + "/share/applications"));
#else
    const std::string share = prefix + "/share";
    const std::string entry = share + "/applications/com.corvane.cvpreview.desktop";
    ASSERT_TRUE(fs::exists(entry));
    if (cvp::test::HaveTool("desktop-file-validate")) {
        const auto run = RunProgram({"desktop-file-validate", entry});
        EXPECT_EQ(run.exitCode, 0) << run.out;
        EXPECT_EQ(run.out + run.err, "");
    }
    for (const char* size : {"16x16", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256"})
        EXPECT_TRUE(fs::is_regular_file(share + "/icons/hicolor/" + size + "/apps/cvpreview.png"))
            << size;
    EXPECT_TRUE(fs::is_regular_file(share + "/icons/hicolor/scalable/apps/cvpreview.svg"));
    // The manual with its pictures, where the program looks for it from bin.
    EXPECT_TRUE(fs::is_regular_file(share + "/cvpreview/docs/index.html"));
    EXPECT_TRUE(fs::is_regular_file(share + "/cvpreview/docs/style.css"));
    EXPECT_TRUE(fs::is_regular_file(share + "/cvpreview/docs/images/main-window.png"));
    // The window is a module the installed program finds from bin: without
    // a display, its own display check answers.
    const auto viewer = RunProgram({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u",
                                    "QT_QPA_PLATFORM", prefix + "/bin/cvpreview"});
    EXPECT_EQ(viewer.exitCode, 1);
    EXPECT_EQ(viewer.err.rfind("cvpreview: cannot open the display", 0), 0u) << viewer.err;

    // The metadata is valid, and its launchable and icon are in the tree.
    if (!cvp::test::HaveTool("appstreamcli"))
        CVP_MISSING_JUDGE() << "appstreamcli (appstream) is not installed";
    const std::string metainfo = share + "/metainfo/com.corvane.cvpreview.metainfo.xml";
    ASSERT_TRUE(fs::is_regular_file(metainfo));
    for (const std::vector<std::string>& check :
         {std::vector<std::string>{"appstreamcli", "validate", "--no-net", "--pedantic", metainfo},
          std::vector<std::string>{"appstreamcli", "validate-tree", "--no-net", "--pedantic",
                                   prefix}}) {
        const auto run = RunProgram(check);
        EXPECT_EQ(run.exitCode, 0) << check[1] << ": " << run.out << run.err;
        EXPECT_FALSE(std::regex_search(run.out, std::regex(R"((^|\s)[EW]: )"))) << run.out;
    }
#endif
}

// A release is named alike in the program, its AppStream metadata and its
// package's changelog; a new version needs an entry in both files.
TEST(InstallRules, MetadataAndChangelogNameTheProgramsVersion) {
    const auto run = RunProgram({CVP_EXE_PATH, "--version"});
    const std::string version = FirstMatch(run.out, R"(^Corvane Preview (\S+)\n$)");
    ASSERT_FALSE(version.empty()) << run.out;
    const std::string resources = std::string(CVP_SOURCE_DIR) + "/resources/";
    EXPECT_EQ(FirstMatch(cvp::test::ReadFile(resources + "com.corvane.cvpreview.metainfo.xml"),
                         R"re(<release version="([^"]+)")re"),
              version);
    EXPECT_EQ(FirstMatch(cvp::test::ReadFile(std::string(CVP_SOURCE_DIR) + "/packaging/changelog"),
                         R"(^cvpreview \(([^)]+)\))"),
              version);
}

}  // namespace
