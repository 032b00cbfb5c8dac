// The Debian package built by CPack passes lintian, and installs and removes
// cleanly with dpkg. The dpkg part changes the machine, so it runs only as
// root and where no cvpreview is installed already, and it removes the
// package whatever happens.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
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

// The package is made once for all the tests here.
class DebianPackage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
#ifndef CVP_WITH_GUI
        return;
#endif
        if (!HaveTool("dpkg-deb") || !HaveTool("dpkg-shlibdeps"))
            return;
        folder_ = std::make_unique<TempFolder>();
        const auto pack =
            RunProgram({CVP_CPACK_COMMAND, "-G", "DEB", "--config",
                        std::string(CVP_BUILD_DIR) + "/CPackConfig.cmake", "-B", folder_->Path()});
        packLog_ = pack.out + pack.err;
        if (pack.exitCode != 0)
            return;
        for (const auto& file : fs::directory_iterator(folder_->Path()))
            if (file.path().extension() == ".deb")
                deb_ = file.path().string();
    }
    static void TearDownTestSuite() {
        folder_.reset();
    }

    void SetUp() override {
#ifndef CVP_WITH_GUI
        GTEST_SKIP() << "the package is made from a build with the viewer";
#endif
        for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps"})
            if (!HaveTool(tool))
                CVP_MISSING_JUDGE() << tool << " (dpkg-dev) is not installed";
        ASSERT_FALSE(deb_.empty()) << packLog_;
    }

    static std::string deb_;

private:
    static std::unique_ptr<TempFolder> folder_;
    static std::string packLog_;
};

std::string DebianPackage::deb_;
std::unique_ptr<TempFolder> DebianPackage::folder_;
std::string DebianPackage::packLog_;

TEST_F(DebianPackage, LintianFindsNoErrorOrWarning) {
    if (!HaveTool("lintian"))
        CVP_MISSING_JUDGE() << "lintian is not installed";
    const auto run = RunProgram({"lintian", "--fail-on", "error,warning", deb_});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
        EXPECT_FALSE(line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) << line;
}

TEST_F(DebianPackage, InstallsWhereTheDesktopLooksAndRemovesCleanly) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "dpkg -i needs root";
    if (RunProgram({"dpkg-query", "-W", "cvpreview"}).exitCode == 0 ||
        fs::exists("/usr/bin/cvpreview"))
        GTEST_SKIP() << "a cvpreview is installed on this machine already";
    const std::string& deb = deb_;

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
}

}  // namespace
