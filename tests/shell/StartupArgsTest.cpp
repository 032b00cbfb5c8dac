#include <gtest/gtest.h>

#include "shell/StartupArgs.h"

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

TEST(StartupArgs, RegistrationLists) {
    struct Case {
        std::string arg;
        Strings machine;
        Strings user;
        bool removeAll;
    };
    const Case cases[] = {
        {"/r=txt;log", {"txt", "log"}, {}, false},
        {"/A= .prv ; *.log =ignored", {}, {".prv", "*.log"}, false},
        {"/R=", {}, {}, false},
        {"/R", {}, {}, false},
        {"/x", {}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg);
        const StartupArgs a = ParseStartupArgs({c.arg});
        EXPECT_TRUE(a.exitRequested);
        EXPECT_EQ(a.registerMachine, c.machine);
        EXPECT_EQ(a.registerUser, c.user);
        EXPECT_EQ(a.unregisterAll, c.removeAll);
    }
}

}  // namespace
}  // namespace cvp::shell
