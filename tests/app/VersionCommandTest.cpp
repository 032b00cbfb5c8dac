#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "support/VersionInfo.h"

using cvp::support::ReadVersionInfo;
using cvp::support::VersionInfo;

namespace {

// Runs a shell command and returns its standard output and exit status.
std::pair<std::string, int> RunCommand(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return {"", -1};
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    int status = ::pclose(pipe);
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

std::string TempCopy(const std::string& name, size_t length) {
    std::ifstream in(CVP_EXE_PATH, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string path =
        (std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid())))
            .string();
    std::ofstream(path, std::ios::binary) << bytes.substr(0, length);
    return path;
}

}  // namespace

TEST(VersionCommand, PrintsDescriptionAndFourPartVersion) {
    std::string version = ProjectVersion();
    ASSERT_FALSE(version.empty());
    auto [output, status] = RunCommand(std::string("'") + CVP_EXE_PATH + "' --version");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(output, "Corvane Preview " + version + "\n");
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
    std::string copy = TempCopy("cvpreview-stripped", std::string::npos);
    if (RunCommand("strip '" + copy + "' 2>&1").second != 0) {
        std::filesystem::remove(copy);
        GTEST_SKIP() << "strip is not available";
    }
    EXPECT_EQ(ReadVersionInfo(copy).fileDescription, "Corvane Preview");
    std::filesystem::remove(copy);
}

TEST(VersionCommand, OtherAndTruncatedFilesHaveNoVersion) {
    // This test program is built without a version block.
    EXPECT_EQ(ReadVersionInfo("/proc/self/exe").fileDescription, "");
    size_t size = std::filesystem::file_size(CVP_EXE_PATH);
    for (size_t length : {size_t{0}, size_t{100}, size / 2, size - 1}) {
        std::string copy = TempCopy("cvpreview-cut", length);
        EXPECT_EQ(ReadVersionInfo(copy).fileDescription, "") << length;
        std::filesystem::remove(copy);
    }
}
