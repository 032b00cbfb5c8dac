/*
 * Table tests for ParseStartupArgs: each case is an argument list and the fields it should set.
 * The document path is the last argument that is no switch; switches start with a slash and match
 * in either case, unknown ones and empty strings are dropped, "-" names standard input and "--"
 * makes everything after it a path. The second test checks that /r=, /A= and /X turn into
 * registration steps in the order given, and in every case ask to exit.
 */
#include <gtest/gtest.h>

#include "shell/window/startup/StartupArgs.h"

namespace cvp::shell {
namespace {

using Strings = std::vector<std::string>;

TEST(StartupArgs, PathsAndSwitches) {
    struct Case {
        Strings args;
        std::string path;
        bool saveToolbar;
        bool loadSettings;
        bool exitRequested;
    };
    // Edge cases: "/Sfoo" is a path, not /S; after a first "--" a second "--" is a path while ""
    // is still skipped; and "--" alone leaves no path.
    const Case cases[] = {
        {{}, "", false, true, false},
        {{"report.txt", "/s"}, "report.txt", true, true, false},
        {{"/S", "report.txt"}, "report.txt", true, true, false},
        {{"a.txt", "b.txt"}, "b.txt", false, true, false},
        // an absolute path is a document, not a switch
        {{"/home/u/report.txt"}, "/home/u/report.txt", false, true, false},
        {{"/d"}, "", false, false, false},
        {{"/Q", "/", ""}, "", false, true, false},
        {{"/X", "report.txt"}, "report.txt", false, true, true},
        {{"/R"}, "", false, true, true},
        {{"-platform", "a.txt"}, "a.txt", false, true, false},
        {{"/Sfoo"}, "/Sfoo", false, true, false},
        // "-" is standard input; after "--" everything is a path
        {{"-"}, "-", false, true, false},
        {{"-", "a.txt"}, "a.txt", false, true, false},
        {{"a.txt", "-"}, "-", false, true, false},
        {{"--", "-report.txt"}, "-report.txt", false, true, false},
        {{"/s", "--", "/d", "/X"}, "/X", true, true, false},
        {{"--", "--", ""}, "--", false, true, false},
        {{"-x", "--", "-"}, "-", false, true, false},
        {{"--"}, "", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const StartupArgs a = ParseStartupArgs(c.args);
        EXPECT_EQ(a.documentPath, c.path);
        EXPECT_EQ(a.saveToolbarOnClose, c.saveToolbar);
        EXPECT_EQ(a.loadSettings, c.loadSettings);
        EXPECT_EQ(a.exitRequested, c.exitRequested);
    }
}

TEST(StartupArgs, RegistrationStepsInCommandLineOrder) {
    using Steps = std::vector<RegistrationStep>;
    struct Case {
        Strings args;
        Steps steps;
    };
    // The text after '=' is split at ';', each item's spaces trimmed and any text from a further
    // '=' dropped; "/A=;" gives two empty items, while "/R" or "/R=" alone give no step but still
    // ask to exit.
    const Case cases[] = {
        {{"/r=txt;log"}, {{rkMachine, "txt"}, {rkMachine, "log"}}},
        {{"/A= .prv ; *.log =ignored"}, {{rkUser, ".prv"}, {rkUser, "*.log"}}},
        {{"/R="}, {}},
        {{"/R"}, {}},
        {{"/A=;"}, {{rkUser, ""}, {rkUser, ""}}},
        {{"/x"}, {{rkRemoveAll, ""}}},
        {{"/A=.prv", "/X", "/r=.lst"}, {{rkUser, ".prv"}, {rkRemoveAll, ""}, {rkMachine, ".lst"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const StartupArgs a = ParseStartupArgs(c.args);
        EXPECT_TRUE(a.exitRequested);
        EXPECT_TRUE(a.registration == c.steps);
    }
}

}  // namespace
}  // namespace cvp::shell
