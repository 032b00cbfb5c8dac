// The viewer's command line, checked before any window exists.

#include <gtest/gtest.h>

#include "helpers/RunProgram.h"

using cvp::test::RunProgram;
using cvp::test::TempFolder;

namespace {

// Runs the program with no usable display and no toolkit platform chosen.
cvp::test::ProgramResult RunWithoutDisplay(const std::vector<std::string>& args,
                                           const std::string& display) {
    std::vector<std::string> argv = {"env", "-u", "QT_QPA_PLATFORM", "-u", "WAYLAND_DISPLAY"};
    argv.push_back(display.empty() ? "-uDISPLAY" : "DISPLAY=" + display);
    argv.push_back(CVP_EXE_PATH);
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv);
}

TEST(ViewerCommandLine, OptionsTheViewerDoesNotTakeAreUsageErrors) {
    TempFolder tmp;
    const std::string report = tmp.Write("report.txt", "one line\n");
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {report, "--bogus"},
        {report, "--max-lines", "50"},
        {"--font", "Liberation Mono", report},
        {report, "--page-numbers"},
        {"-platform", "offscreen", report},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        // A display that cannot open shows that nothing got as far as the window.
        const auto run = RunWithoutDisplay(args, ":987");
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_EQ(run.err.rfind("cvpreview: ", 0), 0u) << run.err;
        EXPECT_EQ(run.err.find("display"), std::string::npos) << run.err;
    }
}

TEST(ViewerCommandLine, NoDisplayIsOneLineAndExitOne) {
#ifndef CVP_WITH_GUI
    GTEST_SKIP() << "this build has no viewer";
#endif
    TempFolder tmp;
    const std::string report = tmp.Write("report.txt", "one line\n");
    struct Case {
        std::string display;
        std::string message;
    };
    const Case cases[] = {
        {":987", "cvpreview: cannot open the display :987\n"},
        {"", "cvpreview: cannot open the display (DISPLAY is not set)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display);
        for (const auto& args : std::vector<std::vector<std::string>>{{report}, {}, {"/s"}}) {
            const auto run = RunWithoutDisplay(args, c.display);
            EXPECT_EQ(run.exitCode, 1) << run.err;
            EXPECT_EQ(run.err, c.message);
        }
    }
}

}  // namespace
