// The registration switches need no display and no GUI library: run through
// a program that links Qt Core alone, they register and remove a file type
// that the freedesktop tools then answer for.

#include <gtest/gtest.h>

#include <filesystem>

#include "helpers/DesktopSandbox.h"
#include "helpers/Judges.h"
#include "helpers/RunProgram.h"

namespace {

namespace fs = std::filesystem;
using cvp::test::DesktopSandbox;
using cvp::test::HaveTool;

constexpr char kType[] = "application/x-cvPreview";
constexpr char kProgram[] = CVP_REGISTRATION_ONLY;

TEST(RegistrationWithoutGui, TheProgramLinksNoGuiLibrary) {
    if (!HaveTool("ldd"))
        CVP_MISSING_JUDGE() << "ldd is not installed";
    const auto run = cvp::test::RunProgram({"ldd", kProgram});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("libQt6Core"), std::string::npos) << run.out;
    for (const char* gui : {"libQt6Gui", "libQt6Widgets", "libxcb", "libGL"})
        EXPECT_EQ(run.out.find(gui), std::string::npos) << gui << " in\n" << run.out;
}

TEST(RegistrationWithoutGui, RegistersAndRemovesWithoutADisplay) {
    for (const char* tool : {"update-mime-database", "xdg-mime", "mimetype"})
        if (!HaveTool(tool))
            CVP_MISSING_JUDGE() << tool << " is not installed (scripts/install-deps.sh)";
    DesktopSandbox box;
    const std::string report = box.Write("ledger.prv", "REPORT  PAGE 1\n");
    auto run = box.Run({kProgram, "/A=.prv"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(box.FileType(report), kType);
    EXPECT_TRUE(fs::exists(box.Data() + "/mime/packages/cvpreview-filetypes.xml"));

    run = box.Run({kProgram, "/X"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(box.FileType(report), kType);
    EXPECT_FALSE(fs::exists(box.Data() + "/mime/packages/cvpreview-filetypes.xml"));
}

}  // namespace
