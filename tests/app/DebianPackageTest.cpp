// The Debian package built by CPack passes lintian, and installs and removes
// cleanly with dpkg. The dpkg part changes the machine, so it runs only as
// root and where no cvpreview is installed already, and it removes the
// package whatever happens.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "helpers/Judges.h"
#include "helpers/RunProgram.h"

namespace fs = std::filesystem;
using cvp::test::HaveTool;
using cvp::test::RunProgram;
using cvp::test::TempFolder;

namespace {

const std::vector<std::string> kInstalledFiles = {
    "/usr/bin/cvpreview",
    "/usr/share/applications/com.corvane.cvpreview.desktop",
    "/usr/share/metainfo/com.corvane.cvpreview.metainfo.xml",
    "/usr/share/man/man1/cvpreview.1.gz",
    "/usr/share/bash-completion/completions/cvpreview",
    "/usr/share/doc/cvpreview/copyright",
    "/usr/share/doc/cvpreview/changelog.gz",
    "/usr/share/icons/hicolor/16x16/apps/cvpreview.png",
    "/usr/share/icons/hicolor/256x256/apps/cvpreview.png",
    "/usr/share/icons/hicolor/scalable/apps/cvpreview.svg",
    "/usr/share/cvpreview/docs/index.html",
    "/usr/" CVP_MODULE_DIR "/libcvpreview-cli.so",
    "/usr/" CVP_MODULE_DIR "/libcvpreview-cups.so",
    "/usr/" CVP_MODULE_DIR "/libcvpreview-window.so",
    "/usr/" CVP_MODULE_DIR "/libcvpreview-desktop.so",
};

std::string Field(const std::string& deb, const std::string& name) {
    const auto run = RunProgram({"dpkg-deb", "--field", deb, name});
    return run.out.substr(0, run.out.find_last_not_of('\n') + 1);
}

class PurgeOnExit {
public:
    ~PurgeOnExit() {
        if (armed)
            RunProgram({"dpkg", "--purge", "cvpreview"});
    }
    bool armed = false;
};

// lintian's verdict on the package: no error and no warning.
void ExpectLintianClean(const std::string& deb) {
    const auto run = RunProgram({"lintian", "--fail-on", "error,warning", deb});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
        EXPECT_FALSE(line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) << line;
}

// One test, so that the package is made once: lintian judges it for anyone,
// dpkg installs and removes it where the test runs as root.
TEST(DebianPackage, PassesLintianInstallsAndRemovesCleanly) {
#ifndef CVP_WITH_GUI
    GTEST_SKIP() << "the package is made from a build with the viewer";
#endif
    for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps", "lintian"})
        if (!HaveTool(tool))
            CVP_MISSING_JUDGE() << tool << " is not installed";

    TempFolder tmp;
    const auto pack =
        RunProgram({CVP_CPACK_COMMAND, "-G", "DEB", "--config",
                    std::string(CVP_BUILD_DIR) + "/CPackConfig.cmake", "-B", tmp.Path()});
    ASSERT_EQ(pack.exitCode, 0) << pack.out << pack.err;
    std::string deb;
    for (const auto& file : fs::directory_iterator(tmp.Path()))
        if (file.path().extension() == ".deb")
            deb = file.path().string();
    ASSERT_FALSE(deb.empty()) << pack.out;

    ExpectLintianClean(deb);

    if (::geteuid() != 0)
        GTEST_SKIP() << "lintian passed; dpkg -i needs root";
    if (RunProgram({"dpkg-query", "-W", "cvpreview"}).exitCode == 0 ||
        fs::exists("/usr/bin/cvpreview"))
        GTEST_SKIP() << "lintian passed; a cvpreview is installed on this machine already";

    EXPECT_EQ(Field(deb, "Package"), "cvpreview");
    // Computed from the libraries the program links, plus what it loads.
    const std::string depends = Field(deb, "Depends");
    for (const char* dependency :
         {"libc6", "libqt6widgets6", "libcups2", "libfreetype6", "libsqlite3-0", "qt6-qpa-plugins",
          "breeze-icon-theme", "libqt6svg6"})
        EXPECT_NE(depends.find(dependency), std::string::npos) << depends;
    EXPECT_NE(Field(deb, "Recommends").find("qt6-wayland"), std::string::npos);

    PurgeOnExit purge;
    purge.armed = true;
    const auto install = RunProgram({"dpkg", "-i", deb});
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
    for (const auto& file : kInstalledFiles)
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
    const auto listed = RunProgram({"dpkg", "-L", "cvpreview"});
    for (const auto& file : kInstalledFiles)
        EXPECT_NE(listed.out.find(file + "\n"), std::string::npos) << file;
    EXPECT_EQ(RunProgram({"/usr/bin/cvpreview", "--version"}).exitCode, 0);
    // The installed program finds its window: without a display, the
    // window's own display check answers.
    const auto viewer = RunProgram({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u",
                                    "QT_QPA_PLATFORM", "/usr/bin/cvpreview"});
    EXPECT_EQ(viewer.err.rfind("cvpreview: cannot open the display", 0), 0u) << viewer.err;
    if (HaveTool("man")) {
        EXPECT_EQ(RunProgram({"man", "-w", "cvpreview"}).out, kInstalledFiles[3] + "\n");
    }
    if (HaveTool("desktop-file-validate")) {
        EXPECT_EQ(RunProgram({"desktop-file-validate", kInstalledFiles[1]}).exitCode, 0);
    }

    const auto remove = RunProgram({"dpkg", "-r", "cvpreview"});
    EXPECT_EQ(remove.exitCode, 0) << remove.out << remove.err;
    for (const auto& file : kInstalledFiles)
        EXPECT_FALSE(fs::exists(file)) << file;
    EXPECT_FALSE(fs::exists("/usr/share/cvpreview"));
    EXPECT_FALSE(fs::exists("/usr/share/doc/cvpreview"));
    EXPECT_FALSE(fs::exists("/usr/" CVP_MODULE_DIR));
}

}  // namespace
