// The files the headless actions write: whole or not at all, never through a
// link planted at the target, and a replaced file keeps its permissions.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "helpers/RunProgram.h"
#include "helpers/ScratchMount.h"

using cvp::test::ReadFile;
using cvp::test::RunLimits;
using cvp::test::RunProgram;
using cvp::test::TempFolder;

namespace {

struct Output {
    const char* name;
    std::vector<std::string> args;  // before the output path
    std::string file;               // what appears at the output path
};

// --emf-dir names a folder; its first page is the file written.
const Output kOutputs[] = {
    {"pdf", {"--pdf"}, "out"},
    {"text", {"--text"}, "out"},
    {"emf-dir", {"--emf-dir"}, "out/page-0001.emf"},
};

std::string Report(const TempFolder& tmp) {
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "Line " + std::to_string(i) + " of a report long enough to need some room\r\n";
    return tmp.Write("report.txt", text);
}

cvp::test::ProgramResult RunAction(const Output& o, const TempFolder& tmp,
                                   const RunLimits& limits = {}) {
    std::vector<std::string> argv = {CVP_EXE_PATH, "--no-printer"};
    argv.insert(argv.end(), o.args.begin(), o.args.end());
    argv.push_back(tmp.File("out"));
    argv.push_back(tmp.File("report.txt"));
    return RunProgram(argv, limits);
}

// Files in the folder of the output whose name is not the target's.
std::vector<std::string> Leftovers(const std::string& target) {
    std::vector<std::string> names;
    for (const auto& e :
         std::filesystem::directory_iterator(std::filesystem::path(target).parent_path()))
        if (e.path().string() != target)
            names.push_back(e.path().filename().string());
    return names;
}

mode_t Mode(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode;
}

}  // namespace

TEST(OutputFiles, AReplacedFileKeepsItsPermissions) {
    for (const Output& o : kOutputs) {
        SCOPED_TRACE(o.name);
        TempFolder tmp;
        Report(tmp);
        const std::string target = tmp.File(o.file);
        std::filesystem::create_directories(std::filesystem::path(target).parent_path());
        tmp.Write(o.file, "old");
        ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
        auto run = RunAction(o, tmp);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(ReadFile(target), "old");
        EXPECT_EQ(Mode(target) & 07777, 0600u);
    }
}

TEST(OutputFiles, ALinkPlantedAtTheTargetIsReplacedNotWrittenThrough) {
    for (const Output& o : kOutputs) {
        SCOPED_TRACE(o.name);
        TempFolder tmp;
        Report(tmp);
        const std::string victim = tmp.Write("victim", "precious");
        const std::string target = tmp.File(o.file);
        std::filesystem::create_directories(std::filesystem::path(target).parent_path());
        std::filesystem::create_symlink(victim, target);
        auto run = RunAction(o, tmp);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(ReadFile(victim), "precious");
        EXPECT_TRUE(S_ISREG(Mode(target)));
        EXPECT_GT(ReadFile(target).size(), 100u);
    }
}

// A write that fails half-way (the file size limit stands in for a full
// disk) leaves the old file as it was and no temporary file.
TEST(OutputFiles, AFailedWriteLeavesTheOldFileAndNothingElse) {
    for (const Output& o : kOutputs) {
        SCOPED_TRACE(o.name);
        TempFolder tmp;
        Report(tmp);
        const std::string target = tmp.File(o.file);
        std::filesystem::create_directories(std::filesystem::path(target).parent_path());
        tmp.Write(o.file, "old");
        auto run = RunAction(o, tmp, RunLimits{.fileSize = 2048});
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
        EXPECT_EQ(ReadFile(target), "old");
        const std::vector<std::string> expected =
            o.file == "out" ? std::vector<std::string>{"report.txt"} : std::vector<std::string>{};
        EXPECT_EQ(Leftovers(target), expected);
    }
}

// A disk that is really full (a tmpfs filled to the brim), for each action
// and for a print job into a file: one line says why, the old file stays.
TEST(OutputFiles, AFullDiskLeavesTheOldFileAndSaysWhyOnce) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root; the file-size limit case covers "
                        "the failing write";
    std::vector<Output> outputs(std::begin(kOutputs), std::end(kOutputs));
    // A job into a file needs no printer; none is there to be asked.
    outputs.push_back({"print to a file", {"--print", "--to-file"}, "out"});
    for (const Output& o : outputs) {
        SCOPED_TRACE(o.name);
        TempFolder tmp;
        Report(tmp);
        const std::string small = tmp.File("out-disk");
        std::filesystem::create_directory(small);
        cvp::test::ScratchMount disk(small, "size=64k");
        if (!disk.Mounted())
            GTEST_SKIP() << "no right to mount a tmpfs here";
        const std::string target = small + "/" + o.file;
        std::filesystem::create_directories(std::filesystem::path(target).parent_path());
        { std::ofstream(target) << "old"; }
        {
            std::ofstream filler(small + "/filler", std::ios::binary);
            const std::string block(4096, 'f');
            while (filler.write(block.data(), block.size())) {
            }
        }
        std::vector<std::string> argv = {
            "/usr/bin/env", "CUPS_SERVER=/nonexistent/cvp-tests/cups.sock", CVP_EXE_PATH};
        if (o.args.front() != "--print")
            argv.push_back("--no-printer");
        argv.insert(argv.end(), o.args.begin(), o.args.end());
        argv.push_back(small + "/out");
        argv.push_back(tmp.File("report.txt"));
        auto run = RunProgram(argv);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(ReadFile(target), "old");
        std::vector<std::string> left = Leftovers(target);
        std::erase(left, "filler");
        EXPECT_EQ(left, std::vector<std::string>{});
    }
}
