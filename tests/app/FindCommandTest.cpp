/*
 * Runs the built program with --find on a three-page report, laid out with fixed options, and
 * checks what it prints for each match. A match prints its page number with the laid-out line, or
 * a note that the match lies past the right margin. The tests also check the exit codes for a
 * match, no match, an empty search text and a missing report.
 */
#include <gtest/gtest.h>

#include <string>

#include "helpers/RunProgram.h"

using cvp::test::RunProgram;
using cvp::test::TempFolder;

namespace {

// Portrait Letter without a printer, 10-point Courier and half-inch margins:
// 90 characters to a line, so the long line is cut after its 90th.
std::string Report() {
    // cut KEPT (8 characters) and 80 dots fill columns 1 to 88, so BRINK takes 89 to 93 and
    // straddles the cut after column 90, while LOST, after 10 more dots, lies wholly past it.
    std::string cut = "cut KEPT" + std::string(80, '.') + "BRINK" + std::string(10, '.') + "LOST";
    return "Ledger 2026\nInvoice 4711 paid\n\fsecond\ta\tinvoice\n" + cut +
           "\n\fthird page, no invoices\n";
}

cvp::test::ProgramResult Find(const TempFolder& tmp, std::vector<std::string> extra) {
    std::vector<std::string> args = {CVP_EXE_PATH, "--no-printer", "--size",
                                     "10",         "--portrait",   "--page-numbers"};
    args.insert(args.end(), extra.begin(), extra.end());
    // The report is written afresh into the same file on each call, so every call in a test
    // searches the same path.
    args.push_back(tmp.Write("report.txt", Report()));
    return RunProgram(args);
}

}  // namespace

TEST(FindCommand, PrintsEachMatchWithItsPageOnTheLaidOutPages) {
    TempFolder tmp;
    auto run = Find(tmp, {"--find", "INVOICE"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The tabs expand to stops every 8 columns: second fills 6 columns and gets 2 blanks, and a
    // starts at column 9 and gets 7 blanks.
    EXPECT_EQ(run.out,
              "page 1: Invoice 4711 paid\n"
              "page 2: second  a       invoice\n"
              "page 3: third page, no invoices\n");

    // Whole words and case; the footer's page number is text of its page.
    run = Find(tmp, {"--find", "invoice", "--whole-words", "--match-case"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "page 2: second  a       invoice\n");
    run = Find(tmp, {"--find", "Page 3"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "page 3:  Page 3\n");
    // The tab became blanks.
    run = Find(tmp, {"--find", "a       invoice"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST(FindCommand, TextBeyondTheCutOfALongLineIsFoundAndSaidToBePastTheMargin) {
    TempFolder tmp;
    auto kept = Find(tmp, {"--find", "KEPT"});
    EXPECT_EQ(kept.exitCode, 0) << kept.err;
    EXPECT_EQ(kept.out.rfind("page 2: cut KEPT....", 0), 0u) << kept.out;
    // The printed line is the 90 characters kept on the page, after the 8 characters of the page 2
    // prefix and before the newline.
    EXPECT_EQ(kept.out.size(), std::string("page 2: \n").size() + 90) << kept.out;
    EXPECT_EQ(kept.err,
              "cvpreview: " + tmp.File("report.txt") +
                  ": 1 line runs past the right margin and was cut; Long lines: Wrap (--wrap) "
                  "keeps them whole\n");
    const std::string whole =
        "cut KEPT" + std::string(80, '.') + "BRINK" + std::string(10, '.') + "LOST";
    // Across the margin and wholly past it: both are past it.
    for (const char* lost : {"BRINK", "LOST"}) {
        auto run = Find(tmp, {"--find", lost});
        EXPECT_EQ(run.exitCode, 0) << lost;
        EXPECT_EQ(run.out, "page 2, past the right margin: " + whole + "\n") << lost;
    }
    auto nowhere = Find(tmp, {"--find", "nowhere"});
    // No match gives exit code 1 and nothing on standard output.
    EXPECT_EQ(nowhere.exitCode, 1);
    EXPECT_EQ(nowhere.out, "");
    // Wrapped, the whole line is on the page.
    auto wrapped = Find(tmp, {"--wrap", "--find", "LOST"});
    EXPECT_EQ(wrapped.exitCode, 0) << wrapped.err;
    EXPECT_EQ(wrapped.out.rfind("page 2: ", 0), 0u) << wrapped.out;
    EXPECT_NE(wrapped.out.find("LOST\n"), std::string::npos) << wrapped.out;
    EXPECT_EQ(wrapped.out.find("past the right margin"), std::string::npos) << wrapped.out;
    EXPECT_EQ(wrapped.err, "");
}

TEST(FindCommand, EmptyTextAndMissingReport) {
    TempFolder tmp;
    auto empty = Find(tmp, {"--find", ""});
    // An empty search text is refused with exit code 2.
    EXPECT_EQ(empty.exitCode, 2);
    EXPECT_NE(empty.err.find("--find needs a text to look for"), std::string::npos) << empty.err;
    auto missing = RunProgram({CVP_EXE_PATH, "--find", "x", tmp.File("absent.txt")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("absent.txt"), std::string::npos) << missing.err;
}
