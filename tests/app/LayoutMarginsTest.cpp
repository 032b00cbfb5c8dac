// Margins that leave no room for text are refused with a clear line instead
// of putting every line of the report on a page of its own.

#include <gtest/gtest.h>

#include <filesystem>

#include "helpers/RunProgram.h"

using cvp::test::RunProgram;
using cvp::test::TempFolder;

TEST(LayoutMargins, NoRoomForTextIsAnErrorOnTheFallbackPage) {
    TempFolder tmp;
    std::string report;
    for (int i = 1; i <= 300; ++i)
        report += "line " + std::to_string(i) + "\n";
    const std::string input = tmp.Write("report.txt", report);
    struct Case {
        std::vector<std::string> options;
        bool refused;
    };
    // Letter paper, 8.5 wide and 11 high; turned, 11 wide and 8.5 high.
    const Case cases[] = {
        {{"--margins", "0.5,0.5,4.2,4.2"}, false},
        {{"--margins", "0.5,0.5,4.25,4.25"}, true},
        {{"--margins", "6,6,0.5,0.5"}, true},
        {{"--margins", "5,5,0.5,0.5"}, false},
        {{"--margins", "5,5,0.5,0.5", "--landscape"}, true},
        {{"--margins", "5,5,0.5,0.5", "--landscape", "--size", "10"}, true},
        {{"--margins", "0.5,0.5,5,5", "--landscape"}, false},
    };
    for (const Case& c : cases) {
        const std::string pdf = tmp.File("out-" + std::to_string(&c - cases) + ".pdf");
        std::vector<std::string> argv = {CVP_EXE_PATH, "--pdf", pdf, "--no-printer", "--quiet"};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        argv.push_back(input);
        const auto run = RunProgram(argv);
        if (c.refused) {
            EXPECT_EQ(run.exitCode, 1) << &c - cases;
            EXPECT_EQ(run.err,
                      "cvpreview: " + input + ": the margins leave no room for text on the page\n");
            EXPECT_FALSE(std::filesystem::exists(pdf));
        } else {
            EXPECT_EQ(run.exitCode, 0) << &c - cases << run.err;
            EXPECT_TRUE(std::filesystem::exists(pdf));
        }
    }
}
