// The command line as parsed, and "--" and "-" as the real program meets them.

#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "helpers/RunProgram.h"

using cvp::app::Action;
using cvp::app::ParseCommandLine;
using cvp::app::UsageError;
using cvp::test::ProgramResult;
using cvp::test::RunProgram;
using cvp::test::TempFolder;
using Strings = std::vector<std::string>;

namespace {

TEST(CommandLineParser, DashIsStandardInputAndDoubleDashEndsTheOptions) {
    struct Case {
        Strings args;
        Action action;
        std::string input;
        Strings viewerArgs;
    };
    const Case cases[] = {
        {{"-"}, Action::Viewer, "", {"-"}},
        {{"--pdf", "o.pdf", "-"}, Action::Pdf, "-", {}},
        {{"--pdf", "o.pdf", "--", "-report.txt"}, Action::Pdf, "-report.txt", {}},
        {{"--", "-report.txt", "--pdf", "o.pdf"},
         Action::Viewer,
         "",
         {"--", "-report.txt", "--pdf", "o.pdf"}},
        {{"--text", "o.txt", "--", "--"}, Action::Text, "--", {}},
        {{"--find", "x", "--", "-"}, Action::Find, "-", {}},
        // the viewer's own parser ends its switches where this one ended
        {{"/s", "--", "/d"}, Action::Viewer, "", {"/s", "--", "/d"}},
        {{"--"}, Action::Viewer, "", {"--"}},
        {{"--pdf", "--", "r.txt"}, Action::Pdf, "r.txt", {}},  // "--" is the value of --pdf
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const auto o = ParseCommandLine(c.args);
        EXPECT_EQ(o.action, c.action);
        EXPECT_EQ(o.input, c.input);
        EXPECT_EQ(o.viewerArgs, c.viewerArgs);
    }
    const Strings refused[] = {
        {"--pdf", "o.pdf", "-report.txt"},  // an option, without "--"
        {"--pdf", "o.pdf", "--", "a.txt", "b.txt"},
        {"--version", "--", "a.txt"},
    };
    for (const auto& args : refused) {
        SCOPED_TRACE(::testing::PrintToString(args));
        EXPECT_THROW(ParseCommandLine(args), UsageError);
    }
}

// Runs the program in folder, its standard input a pipe that carries text.
ProgramResult RunIn(const std::string& folder, const Strings& args, const std::string& text = "",
                    const Strings& env = {}) {
    // A viewer that asked for a file instead would wait for ever.
    Strings argv = {"timeout", "120", "env"};
    argv.insert(argv.end(), env.begin(), env.end());
    argv.insert(
        argv.end(),
        {"sh", "-c", "cd \"$1\" && t=$2 && p=$3 && shift 3 && printf '%s' \"$t\" | \"$p\" \"$@\"",
         "sh", folder, text, CVP_EXE_PATH});
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv);
}

TEST(CommandLineParser, TheProgramFindsAReportWhoseNameBeginsWithADash) {
    TempFolder tmp;
    tmp.Write("-report.txt", "dash report line\n");
    const ProgramResult run =
        RunIn(tmp.Path(), {"--text", "out.txt", "--no-printer", "--", "-report.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(cvp::test::ReadFile(tmp.File("out.txt")).find("dash report line"), std::string::npos);

    const ProgramResult pdf =
        RunIn(tmp.Path(), {"--pdf", "out.pdf", "--no-printer", "--", "-report.txt"});
    ASSERT_EQ(pdf.exitCode, 0) << pdf.err;
    EXPECT_EQ(cvp::test::ReadFile(tmp.File("out.pdf")).rfind("%PDF-", 0), 0u);

    const ProgramResult without =
        RunIn(tmp.Path(), {"--pdf", "no.pdf", "--no-printer", "-report.txt"});
    EXPECT_EQ(without.exitCode, 2);
    EXPECT_EQ(without.err.rfind("cvpreview: unknown option -report.txt\n", 0), 0u) << without.err;
}

TEST(CommandLineParser, TheViewerReadsStandardInputAndAReportAfterDoubleDash) {
#ifndef CVP_WITH_GUI
    GTEST_SKIP() << "this build has no viewer";
#endif
    TempFolder tmp;
    tmp.Write("-report.txt", "dash report line\n");
    // The window closes after its first layout and says when it read the report.
    const Strings env = {"HOME=" + tmp.Path(), "XDG_CONFIG_HOME=" + tmp.File("config"),
                         "XDG_DATA_HOME=" + tmp.File("data"), "QT_QPA_PLATFORM=offscreen",
                         "CVPREVIEW_TIMING=exit"};
    const Strings cases[] = {{"-"}, {"--", "-report.txt"}};
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const ProgramResult run = RunIn(tmp.Path(), args, "piped line\n", env);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find("cvpreview: document read at "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("cvpreview: last page laid out at "), std::string::npos) << run.err;
    }
}

}  // namespace
