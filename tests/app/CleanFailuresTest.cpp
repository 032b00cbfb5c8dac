#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "helpers/RunProgram.h"

using cvp::test::RunLimits;
using cvp::test::RunProgram;
using cvp::test::TempFolder;

namespace {

int Lines(const std::string& text) {
    int n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

}  // namespace

// A file far larger than the memory the program may use (a sparse one: it
// takes no disk) must end in one error line, not an abort and a core dump.
TEST(CleanFailures, OutOfMemoryIsOneLineNamingTheFile) {
    if (cvp::test::kSanitized)
        GTEST_SKIP() << "a memory limit cannot be set under the sanitizers";
    TempFolder tmp;
    const std::string huge = tmp.File("huge");
    ASSERT_EQ(::close(::creat(huge.c_str(), 0600)), 0);
    ASSERT_EQ(::truncate(huge.c_str(), int64_t(8) << 30), 0);
    const RunLimits limits{.addressSpace = uint64_t(1) << 30};
    const std::vector<std::vector<std::string>> actions = {
        {"--emf2pdf", huge, tmp.File("out.pdf")},
        {"--no-printer", "--pdf", tmp.File("out.pdf"), huge},
        {"--no-printer", "--text", tmp.File("out.txt"), huge},
        {"--no-printer", "--find", "x", huge},
    };
    for (const auto& action : actions) {
        std::vector<std::string> argv = {CVP_EXE_PATH};
        argv.insert(argv.end(), action.begin(), action.end());
        auto run = RunProgram(argv, limits);
        EXPECT_EQ(run.exitCode, 1) << action[0] << action[1] << ": " << run.err;
        EXPECT_EQ(run.err, "cvpreview: " + huge + ": out of memory\n") << action[1];
        EXPECT_EQ(Lines(run.err), 1);
    }
}
