// The viewer's command line, checked before any window exists.

#include <gtest/gtest.h>

#include "helpers/RunProgram.h"

using cvp::test::RunProgram;
using cvp::test::TempFolder;

namespace {

// Runs the program with no usable display and no toolkit platform chosen.
cvp::test::ProgramResult RunWithoutDisplay(const std::vector<std::string>& args,
                                           const std::string& display,
                                           const std::string& wayland = "") {
    // `-u` drops variables that could pick the toolkit platform or hand over an open compositor
    // connection, so only DISPLAY and WAYLAND_DISPLAY decide.
    std::vector<std::string> argv = {"env", "-u", "QT_QPA_PLATFORM", "-u", "WAYLAND_SOCKET"};
    // env takes its options before the first assignment.
    argv.insert(argv.end(), {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"});
    // An empty argument leaves the variable unset rather than set to "", so the cases can tell
    // "not set" from a value.
    if (!display.empty())
        argv.push_back("DISPLAY=" + display);
    if (!wayland.empty())
        argv.push_back("WAYLAND_DISPLAY=" + wayland);
    argv.push_back(CVP_EXE_PATH);
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv);
}

TEST(ViewerCommandLine, OptionsTheViewerDoesNotTakeAreUsageErrors) {
    TempFolder tmp;
    const std::string report = tmp.Write("report.txt", "one line\n");
    // Unknown options, the print-only `--max-lines`, `--font` and `--page-numbers`, and the
    // toolkit's own `-platform`, each before or after the report.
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
        // Exit 2 with the program's own prefix and no word about the display: the argument check
        // ran before any connection was tried.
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
        std::string display, wayland;
        std::string message;
    };
    // A compositor socket that nothing listens on, as a path.
    const std::string silent = tmp.Write("wayland-0", "");
    // X only, neither variable, a Wayland path only, and both set; each message names exactly what
    // was tried.
    const Case cases[] = {
        {":987", "", "cvpreview: cannot open the display :987\n"},
        {"", "",
         "cvpreview: cannot open the display (neither WAYLAND_DISPLAY nor DISPLAY is set)\n"},
        {"", silent,
         "cvpreview: cannot open the Wayland display " + silent + " (DISPLAY is not set)\n"},
        {":987", "wayland-987",
         "cvpreview: cannot open the Wayland display wayland-987 nor the display :987\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display + " " + c.wayland);
        // The same message comes with a report, with no arguments and with "/s", so the display
        // failure comes ahead of anything about the arguments.
        for (const auto& args : std::vector<std::vector<std::string>>{{report}, {}, {"/s"}}) {
            const auto run = RunWithoutDisplay(args, c.display, c.wayland);
            // Exit 1 keeps a display failure apart from the usage errors' 2.
            EXPECT_EQ(run.exitCode, 1) << run.err;
            EXPECT_EQ(run.err, c.message);
        }
    }
}

}  // namespace
