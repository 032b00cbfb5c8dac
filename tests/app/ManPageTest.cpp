// The manual page describes the command line the program really has, and
// man renders it cleanly.

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "helpers/Judges.h"
#include "helpers/RunProgram.h"

using cvp::test::HaveTool;
using cvp::test::RunProgram;

namespace {

// The page as the build installs it.
const std::string kBuiltPage = std::string(CVP_BUILD_DIR) + "/man/cvpreview.1.gz";

// The page as man shows it, one space between words, ASCII hyphens.
std::string RenderedPage() {
    const auto run = RunProgram(
        {"env", "-u", "MAN_KEEP_FORMATTING", "LC_ALL=C", "MANWIDTH=200", "man", "-l", kBuiltPage});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return std::regex_replace(run.out, std::regex(R"(\s+)"), " ");
}

// The option as a word of its own: "--print" is not found in "--print-quality".
bool Mentions(const std::string& page, const std::string& option) {
    return std::regex_search(page, std::regex("(^|[^-[:alnum:]])" + option + "($|[^-[:alnum:]])"));
}

TEST(ManPage, DescribesEveryOptionAndValueListOfHelp) {
    if (!HaveTool("man"))
        CVP_MISSING_JUDGE() << "man (man-db) is not installed";
    const auto help = RunProgram({CVP_EXE_PATH, "--help"});
    ASSERT_EQ(help.exitCode, 0);
    const std::string page = RenderedPage();
    ASSERT_NE(page.find("cvpreview - print preview"), std::string::npos) << page.substr(0, 300);

    std::set<std::string> options;
    const std::regex option(R"((?:^|[^-[:alnum:]])(--?[[:alpha:]][-[:alnum:]]*))");
    for (std::sregex_iterator it(help.out.begin(), help.out.end(), option), end; it != end; ++it)
        options.insert((*it)[1]);
    ASSERT_GT(options.size(), 50u);
    for (const std::string& name : options)
        EXPECT_TRUE(Mentions(page, name)) << name;
    for (const char* flag : {"/A=LIST", "/R=LIST", "/X", "/S", "/D"})
        EXPECT_NE(page.find(flag), std::string::npos) << flag;

    // "--sides one-sided|two-sided-long-edge|..." appears as help writes it.
    const std::regex keywords(R"((--[-[:alnum:]]+) ([-[:alnum:]]+(?:\|[-[:alnum:]]+)+))");
    int lists = 0;
    for (std::sregex_iterator it(help.out.begin(), help.out.end(), keywords), end; it != end;
         ++it, ++lists)
        EXPECT_NE(page.find(it->str()), std::string::npos) << it->str();
    EXPECT_GE(lists, 10);
}

TEST(ManPage, RendersWithoutWarningsAndHasAWhatisLine) {
    for (const char* tool : {"man", "lexgrog"})
        if (!HaveTool(tool))
            CVP_MISSING_JUDGE() << tool << " (man-db) is not installed";
    // As lintian runs it: any complaint of groff's reaches standard error.
    const auto run = RunProgram({"env", "LC_ALL=C.UTF-8", "MANWIDTH=80", "man", "--warnings", "-E",
                                 "UTF-8", "-l", "-Tutf8", "-Z", kBuiltPage});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    // apropos and whatis find the page by its NAME line.
    const auto whatis = RunProgram({"lexgrog", kBuiltPage});
    EXPECT_EQ(whatis.exitCode, 0) << whatis.out << whatis.err;
    EXPECT_NE(whatis.out.find("cvpreview - print preview for plain-text reports"),
              std::string::npos)
        << whatis.out;
}

}  // namespace
