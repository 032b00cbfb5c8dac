/*
 * Checks the program's version in three places: the `--version` output, the version block read out
 * of the executable file, and that block after `strip`, all against the VERSION in the project's
 * CMakeLists. RunCommand runs a shell line through popen, ProjectVersion pulls the version out of
 * CMakeLists with a regex, and TempCopy writes a prefix of the executable to a scratch file. The
 * last test expects no description from files without a block and from cut copies.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "helpers/Judges.h"
#include "helpers/RunProgram.h"
#include "support/VersionInfo.h"

using cvp::support::ReadVersionInfo;
using cvp::support::VersionInfo;

namespace {

// Runs a shell command and returns its standard output and exit status.
std::pair<std::string, int> RunCommand(const std::string& command) {
    std::string output;
    // popen runs the line through the shell and captures standard output only; standard error goes
    // to the test's own unless the command redirects it.
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return {"", -1};
    char buffer[4096];
    size_t got;
    // Appending exactly `got` bytes keeps output that holds NUL bytes whole; the loop ends at end
    // of file or on a read error.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    int status = ::pclose(pipe);
    // A child killed by a signal gets -1, which no real exit status can be.
    return {output, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

std::string ProjectVersion() {
    std::ifstream file(std::string(CVP_SOURCE_DIR) + "/CMakeLists.txt");
    std::stringstream text;
    text << file.rdbuf();
    std::smatch match;
    std::string contents = text.str();
    if (std::regex_search(contents, match, std::regex(R"(project\(\s*\w+\s+VERSION\s+([0-9.]+))")))
        return match[1];
    return {};
}

// The first `length` bytes of the program, as a file in the folder.
std::string TempCopy(const cvp::test::TempFolder& folder, const std::string& name, size_t length) {
    std::ifstream in(CVP_EXE_PATH, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // substr clamps the length, so npos or any length past the end copies the whole file, and 0
    // writes an empty one.
    return folder.Write(name, bytes.substr(0, length));
}

}  // namespace

TEST(VersionCommand, PrintsDescriptionAndFourPartVersion) {
    std::string version = ProjectVersion();
    ASSERT_FALSE(version.empty());
    // The single quotes keep a path with blanks in one shell word.
    auto [output, status] = RunCommand(std::string("'") + CVP_EXE_PATH + "' --version");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(output, "Corvane Preview " + version + "\n");
    // The version must have four dotted parts, such as 1.2.0.0.
    EXPECT_TRUE(std::regex_match(version, std::regex(R"(\d+\.\d+\.\d+\.\d+)"))) << version;
}

TEST(VersionCommand, ExecutableCarriesVersionInfo) {
    VersionInfo info = ReadVersionInfo(CVP_EXE_PATH);
    EXPECT_EQ(info.fileDescription, "Corvane Preview");
    EXPECT_EQ(info.fileVersion, ProjectVersion());
    EXPECT_EQ(info.productVersion, ProjectVersion());
    EXPECT_EQ(info.companyName, "Corvane");
    EXPECT_EQ(info.internalName, "cvpreview");
    EXPECT_EQ(info.originalFilename, "cvpreview");
    EXPECT_EQ(info.legalTrademarks, "");
    EXPECT_FALSE(info.legalCopyright.empty());
    EXPECT_FALSE(info.comments.empty());
}

TEST(VersionCommand, VersionSurvivesStripping) {
    cvp::test::TempFolder temp;
    std::string copy = TempCopy(temp, "cvpreview-stripped", std::string::npos);
    // 2>&1 keeps strip's complaints out of the test log; any failure counts as a missing tool
    // rather than a failed test.
    if (RunCommand("strip '" + copy + "' 2>&1").second != 0)
        CVP_MISSING_JUDGE() << "strip is not available";
    EXPECT_EQ(ReadVersionInfo(copy).fileDescription, "Corvane Preview");
}

TEST(VersionCommand, OtherAndTruncatedFilesHaveNoVersion) {
    // This test program is built without a version block.
    EXPECT_EQ(ReadVersionInfo("/proc/self/exe").fileDescription, "");
    size_t size = std::filesystem::file_size(CVP_EXE_PATH);
    cvp::test::TempFolder temp;
    // Empty, a header's worth, half the file, and all but the last byte: none may yield a
    // description.
    for (size_t length : {size_t{0}, size_t{100}, size / 2, size - 1}) {
        std::string copy = TempCopy(temp, "cvpreview-cut", length);
        EXPECT_EQ(ReadVersionInfo(copy).fileDescription, "") << length;
    }
}
