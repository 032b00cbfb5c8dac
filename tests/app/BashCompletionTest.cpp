// The bash completion, driven as bash drives it: COMP_WORDS and COMP_CWORD
// set, the function called, COMPREPLY read back.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include "helpers/Judges.h"
#include "helpers/RunProgram.h"

namespace fs = std::filesystem;
using cvp::test::HaveTool;
using cvp::test::RunProgram;
using cvp::test::TempFolder;

namespace {

const char kLibrary[] = "/usr/share/bash-completion/bash_completion";
const std::string kCompletion =
    std::string(CVP_SOURCE_DIR) + "/resources/bash-completion/cvpreview";

// Sources the completion as an interactive shell would, checks that it is
// bound to cvpreview, then completes the last of the words given.
const char kDriver[] = R"(
source "$LIBRARY" && source "$COMPLETION" || exit 3
[[ $(complete -p cvpreview) == "complete -F _cvpreview cvpreview" ]] || exit 4
COMP_WORDS=("$@")
COMP_CWORD=$(($# - 1))
COMP_LINE="$*"
COMP_POINT=${#COMP_LINE}
_cvpreview "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}"
)";

struct Case {
    std::vector<std::string> words;  // after the program's name; the last is completed
    std::set<std::string> expected;  // each of these is offered
    std::set<std::string> refused;   // and none of these
    bool exact = false;              // nothing but the expected
};

class BashCompletion : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveTool("bash") || !fs::exists(kLibrary))
            CVP_MISSING_JUDGE() << "bash-completion is not installed";
        // A print server's queues, as lpstat lists them.
        const std::string lpstat = bin.Write(
            "lpstat", "#!/bin/sh\n[ \"$1\" = -e ] && printf 'Office\\nOffice/draft\\n'\n");
        fs::permissions(lpstat, fs::perms::owner_all);
        for (const char* name : {"report.txt", "ledger.LST", "notes.dat", "-dash.txt"})
            reports.Write(name, "x\n");
        fs::create_directory(reports.File("old"));
    }

    std::set<std::string> Complete(const std::vector<std::string>& words) {
        std::vector<std::string> argv = {"env",
                                         "PATH=" + bin.Path() + ":" + std::getenv("PATH"),
                                         "LIBRARY=" + std::string(kLibrary),
                                         "COMPLETION=" + kCompletion,
                                         "bash",
                                         "-c",
                                         "cd \"$0\" && " + std::string(kDriver),
                                         reports.Path(),
                                         CVP_EXE_PATH};
        argv.insert(argv.end(), words.begin(), words.end());
        const auto run = RunProgram(argv);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::set<std::string> offered;
        std::istringstream lines(run.out);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                offered.insert(line);
        return offered;
    }

    TempFolder bin, reports;
};

TEST_F(BashCompletion, OffersOptionsValuesQueuesCharacterSetsAndReports) {
    const std::vector<Case> cases = {
        // options, read from --help
        {{"--highlight-"}, {"--highlight-bars", "--highlight-colour"}, {"--header"}, true},
        {{"--hel"}, {"--help"}, {}, true},
        {{"--pdf", "out.pdf", "--no-"}, {"--no-printer", "--no-collate"}, {}, true},
        // the keyword options' values
        {{"--print", "--sides", ""},
         {"one-sided", "two-sided-long-edge", "two-sided-short-edge"},
         {},
         true},
        {{"--number-up-layout", "tb"}, {"tblr", "tbrl"}, {}, true},
        {{"--header-preset", ""}, {"none", "page", "full"}, {}, true},
        // queues from lpstat, instances included
        {{"--print", "--printer", ""}, {"Office", "Office/draft"}, {}, true},
        // iconv's names in the case typed, and the program's own
        {{"--encoding", "cp4"}, {"cp437"}, {"CP437", "auto"}},
        {{"--encoding", "CP85"}, {"CP850"}, {"cp850"}},
        {{"--encoding", "a"}, {"auto"}, {}},
        // reports first, any file when no report matches, folders to go into
        {{""}, {"report.txt", "ledger.LST", "old"}, {"notes.dat"}},
        {{"no"}, {"notes.dat"}, {}, true},
        // after "--" a word that begins with "-" is a file
        {{"--", "-"}, {"-dash.txt"}, {"--help"}, true},
        // a value that is free text is not completed as a file
        {{"--find", ""}, {}, {"report.txt"}, true},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& word : c.words)
            line += " " + word;
        SCOPED_TRACE("cvpreview" + line);
        const std::set<std::string> offered = Complete(c.words);
        for (const std::string& word : c.expected)
            EXPECT_TRUE(offered.count(word)) << word;
        for (const std::string& word : c.refused)
            EXPECT_FALSE(offered.count(word)) << word;
        if (c.exact) {
            EXPECT_EQ(offered, c.expected);
        }
    }
}

}  // namespace
