// "cmake --install" lays the program out where the freedesktop
// specifications look for it.

#include <gtest/gtest.h>

#include <filesystem>

#include "helpers/DesktopSandbox.h"

namespace fs = std::filesystem;
using cvp::test::RunProgram;
using cvp::test::TempFolder;

namespace {

TEST(InstallRules, ProgramEntryIconsAndManualUnderThePrefix) {
    TempFolder tmp;
    const std::string prefix = tmp.File("prefix");
    std::string log;
    ASSERT_TRUE(cvp::test::InstallInto(prefix, &log)) << log;

    const auto version = RunProgram({prefix + "/bin/cvpreview", "--version"});
    EXPECT_EQ(version.exitCode, 0) << version.err;
#ifndef CVP_WITH_GUI
    EXPECT_FALSE(fs::exists(prefix + "/share/applications"));
#else
    const std::string share = prefix + "/share";
    const std::string entry = share + "/applications/cvpreview.desktop";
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
#endif
}

}  // namespace
