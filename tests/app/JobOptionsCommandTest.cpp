// Two-sided, pages per sheet, page set, order, tray, quality, colour and hold
// through `cvpreview --print`, judged by what a private CUPS scheduler holds
// (ipptool Get-Job-Attributes, lpstat) and prints (pdfinfo, pdftotext).
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "helpers/CupsJobs.h"
#include "helpers/CupsTestServer.h"
#include "helpers/Judges.h"
#include "helpers/PdfSheets.h"
#include "helpers/RunProgram.h"
#include "helpers/TwoTrayPpd.h"

using cvp::test::CupsTestServer;
using cvp::test::HaveTool;
using cvp::test::JobAttributes;
using cvp::test::LastJobId;
using cvp::test::RunProgram;
using cvp::test::TempFolder;
using Strings = std::vector<std::string>;

namespace {

// Builds a report in which page k is "PAGE-k\n", with pages split by form feeds. Report(3) is
// "PAGE-1\n\fPAGE-2\n\fPAGE-3\n", and Report(0) is "".
std::string Report(int pages) {
    std::string text;
    for (int k = 1; k <= pages; ++k)
        text += (k > 1 ? "\f" : "") + std::string("PAGE-") + std::to_string(k) + "\n";
    return text;
}

// The page markers of each sheet side in reading order, joined by "+";
// "" for a blank side.
Strings Sides(const std::string& pdf) {
    // One entry per sheet side from PdfSheetTexts, so a blank side shows as "" and keeps its place
    // in the list.
    Strings sides;
    // The regex is static, so it is compiled once for all calls.
    static const std::regex marker("PAGE-[0-9]+");
    for (const std::string& side : cvp::test::PdfSheetTexts(pdf)) {
        std::string markers;
        for (auto it = std::sregex_iterator(side.begin(), side.end(), marker);
             it != std::sregex_iterator(); ++it)
            markers += (markers.empty() ? "" : "+") + it->str();
        sides.push_back(markers);
    }
    return sides;
}

// Every test shares one private CUPS server, started once per suite. A start failure is kept in
// startError_ so that each test's SetUp reports it, instead of the tests running against a missing
// server. Each test still gets its own tmp folder.
class JobOptionsCommand : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // When CUPS cannot be used at all, nothing is created and server_ stays null. SetUp then
        // stops at its CVP_MISSING_JUDGE before touching server_.
        if (!CupsTestServer::UnavailableReason().empty())
            return;
        folder_ = new TempFolder();
        server_ = new CupsTestServer();
        if (!server_->Start()) {
            startError_ = server_->Error();
            return;
        }
        // The two-tray PPD is written into the suite folder. TearDownTestSuite deletes that folder
        // only after deleting the server.
        std::string ppd = cvp::test::WriteTwoTrayPpd(folder_->Path());
        if (ppd.empty() || !server_->AddQueue({"Trays", "A4", ppd}))
            startError_ = "cannot add the two-tray queue: " + server_->Error();
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
        delete folder_;
        folder_ = nullptr;
    }
    // SetUp waits for earlier jobs to finish, then deletes each queue's device file, so a device
    // file read later holds only this test's output.
    void SetUp() override {
        if (std::string why = CupsTestServer::UnavailableReason(); !why.empty())
            CVP_MISSING_JUDGE() << why;
        for (const char* tool : {"pdftotext", "pdfinfo", "ipptool"})
            if (!HaveTool(tool))
                CVP_MISSING_JUDGE() << tool << " is not installed";
        ASSERT_TRUE(startError_.empty()) << startError_;
        ASSERT_TRUE(cvp::test::WaitUntilJobsDone(*server_));
        for (const auto& queue : server_->Queues())
            std::filesystem::remove(server_->DevicePath(queue.name));
    }

    // cvpreview --print with the arguments, HOME set when given.
    cvp::test::ProgramResult Print(const Strings& args, const std::string& home = "") {
        // The env prefix is added only when a home is given, so the program otherwise sees the
        // test process's own HOME.
        Strings argv;
        if (!home.empty())
            argv = {"env", "HOME=" + home};
        argv.insert(argv.end(), {CVP_EXE_PATH, "--print", "--quiet"});
        argv.insert(argv.end(), args.begin(), args.end());
        return RunProgram(argv);
    }
    // Returns the attributes of the job with the highest id, which is the one the last Print
    // submitted.
    std::map<std::string, std::string> LastJob() {
        return JobAttributes(*server_, LastJobId(*server_));
    }

    static CupsTestServer* server_;
    static TempFolder* folder_;
    static std::string startError_;
    TempFolder tmp;
};

CupsTestServer* JobOptionsCommand::server_ = nullptr;
TempFolder* JobOptionsCommand::folder_ = nullptr;
std::string JobOptionsCommand::startError_;

TEST_F(JobOptionsCommand, SheetsComeOutOfTheQueueAndIntoTheFileAlike) {
    // sides is what Sides must return, both for the queue's device file and for the --to-file PDF,
    // one entry per sheet side.
    struct Case {
        int pages;
        Strings args;
        Strings sides;
    } cases[] = {
        // A manual two-sided run: odd pages, then the turned stack takes the
        // even ones last first, a blank leading where page 5 has no back.
        {5, {"--page-set", "odd"}, {"PAGE-1", "PAGE-3", "PAGE-5"}},
        {5, {"--page-set", "even", "--reverse"}, {"", "PAGE-4", "PAGE-2"}},
        {4, {"--page-set", "even", "--reverse"}, {"PAGE-4", "PAGE-2"}},
        {3, {"--reverse"}, {"PAGE-3", "PAGE-2", "PAGE-1"}},
        {4, {"--number-up", "2"}, {"PAGE-1+PAGE-2", "PAGE-3+PAGE-4"}},
        {2, {"--number-up", "2", "--number-up-layout", "rltb"}, {"PAGE-2+PAGE-1"}},
        {5, {"--number-up", "4", "--page-set", "odd"}, {"PAGE-1+PAGE-3+PAGE-5"}},
        // Two-sided copies never share a sheet: an odd copy ends on a blank back.
        {3,
         {"--copies", "2", "--sides", "two-sided-long-edge"},
         {"PAGE-1", "PAGE-2", "PAGE-3", "", "PAGE-1", "PAGE-2", "PAGE-3", ""}},
        {3,
         {"--copies", "2", "--no-collate", "--sides", "two-sided-short-edge"},
         {"PAGE-1", "PAGE-2", "PAGE-1", "PAGE-2", "PAGE-3", "", "PAGE-3", ""}},
        {4,
         {"--copies", "2", "--sides", "two-sided-long-edge"},
         {"PAGE-1", "PAGE-2", "PAGE-3", "PAGE-4", "PAGE-1", "PAGE-2", "PAGE-3", "PAGE-4"}},
    };
    for (const Case& c : cases) {
        std::string joined = std::to_string(c.pages) + " pages:";
        for (const auto& a : c.args)
            joined += " " + a;
        SCOPED_TRACE(joined);
        // Each case rewrites the same report path, with its own page count.
        std::string report = tmp.Write("report.txt", Report(c.pages));
        Strings args = c.args;
        args.push_back(report);
        auto run = Print(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_TRUE(cvp::test::WaitUntilJobsDone(*server_));
        // With no --printer given, the job is expected on Office_A4.
        EXPECT_EQ(Sides(server_->DevicePath("Office_A4")), c.sides);

        // The same arguments, with the report, are run again after --to-file, so the file must lay
        // its sheets out exactly as the queue printed them.
        std::string file = tmp.File("sheets.pdf");
        Strings toFile = {"--to-file", file};
        toFile.insert(toFile.end(), args.begin(), args.end());
        run = Print(toFile);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(Sides(file), c.sides);
    }
}

TEST_F(JobOptionsCommand, TheJobCarriesTheChoicesAndTheServerDoesNotLayThePagesOutAgain) {
    std::string report = tmp.Write("report.txt", Report(4));
    // The four pages go two per sheet, so the device should receive two sides.
    auto run = Print({"--printer", "Office_A4", "--sides", "two-sided-long-edge", "--number-up",
                      "2", "--color-mode", "color", report});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(cvp::test::WaitUntilJobsDone(*server_));
    auto job = LastJob();
    EXPECT_EQ(job["sides"], "two-sided-long-edge");
    EXPECT_EQ(job["print-color-mode"], "color");
    EXPECT_EQ(job["copies"], "1");
    // The program made the sheets: the server's own number-up stays 1.
    EXPECT_TRUE(job.count("number-up") == 0 || job["number-up"] == "1") << job["number-up"];
    EXPECT_EQ(Sides(server_->DevicePath("Office_A4")), (Strings{"PAGE-1+PAGE-2", "PAGE-3+PAGE-4"}));

    // A held job waits with its tray, paper type and quality, and says how
    // to release it.
    run = RunProgram({CVP_EXE_PATH, "--print", "--printer", "Trays", "--media-source", "bottom",
                      "--media-type", "photographic-glossy", "--print-quality", "high", "--hold",
                      report});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // A held job is named "<queue>-<job id>", here "Trays-" followed by the id the server gave it.
    const std::string held = "Trays-" + std::to_string(LastJobId(*server_));
    EXPECT_EQ(run.err,
              "cvpreview: " + held + " is held; release it with: lp -i " + held + " -H resume\n");
    job = LastJob();
    EXPECT_EQ(job["media-source"], "bottom");
    EXPECT_EQ(job["media-type"], "photographic-glossy");
    EXPECT_EQ(job["print-quality"], "high");
    EXPECT_EQ(job["job-hold-until"], "indefinite");
    EXPECT_EQ(job["job-state"], "pending-held");
    // The held job must be the only one not completed; otherwise the release below could be
    // confused with a job left over.
    EXPECT_EQ(cvp::test::CupsJobLines(*server_, "not-completed").size(), 1u);
    // The job is released through the private server's own lp, and only then does its output reach
    // the Trays device.
    EXPECT_EQ(server_->Run({"lp", "-i", held, "-H", "resume"}), 0);
    EXPECT_TRUE(cvp::test::WaitUntilJobsDone(*server_));
    EXPECT_EQ(Sides(server_->DevicePath("Trays")),
              (Strings{"PAGE-1", "PAGE-2", "PAGE-3", "PAGE-4"}));
}

// The blank backs must also come when two-sided printing comes from the queue's default rather
// than from --sides.
TEST_F(JobOptionsCommand, AQueueThatPrintsTwoSidedByItselfGetsBlankBacksToo) {
    std::string report = tmp.Write("report.txt", Report(3));
    // The driver's default, as a printer settings tool sets it.
    ASSERT_EQ(server_->Run({"lpadmin", "-p", "Office_A4", "-o", "Duplex=DuplexNoTumble"}), 0);
    auto run = Print({"--printer", "Office_A4", "--copies", "2", report});
    // The default is put back before any ASSERT can end the test early, so later tests see a
    // one-sided Office_A4.
    server_->Run({"lpadmin", "-p", "Office_A4", "-o", "Duplex=None"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(cvp::test::WaitUntilJobsDone(*server_));
    // The program takes up the queue's two-sided default into the job, and then pads each
    // three-page copy with a blank back.
    EXPECT_EQ(LastJob()["sides"], "two-sided-long-edge");
    EXPECT_EQ(Sides(server_->DevicePath("Office_A4")),
              (Strings{"PAGE-1", "PAGE-2", "PAGE-3", "", "PAGE-1", "PAGE-2", "PAGE-3", ""}));
}

TEST_F(JobOptionsCommand, TheUsersLpoptionsAndInstancesReachTheJob) {
    // The private home's lpoptions gives Office_A4 user defaults, plus an instance "handout" with
    // its own layout options.
    std::filesystem::create_directories(tmp.File("home/.cups"));
    tmp.Write("home/.cups/lpoptions",
              "Dest Office_A4 sides=two-sided-long-edge print-color-mode=color\n"
              "Dest Office_A4/handout number-up=2 page-set=odd\n");
    const std::string home = tmp.File("home");
    std::string report = tmp.Write("report.txt", Report(4));

    // The instance must be listed under its queue, indented, as "Office_A4/handout".
    auto list = RunProgram({"env", "HOME=" + home, CVP_EXE_PATH, "--list-printers"});
    EXPECT_NE(list.out.find("\n  Office_A4/handout: "), std::string::npos) << list.out;

    // With no choices on the command line, the job takes sides and colour from the user's
    // lpoptions.
    auto run = Print({"--printer", "Office_A4", report}, home);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(cvp::test::WaitUntilJobsDone(*server_));
    auto job = LastJob();
    EXPECT_EQ(job["sides"], "two-sided-long-edge");
    EXPECT_EQ(job["print-color-mode"], "color");

    // The instance lays its pages out as its options say; a choice made
    // here wins over the user's default.
    run = Print({"--printer", "Office_A4/handout", "--sides", "one-sided", report}, home);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(cvp::test::WaitUntilJobsDone(*server_));
    EXPECT_EQ(LastJob()["sides"], "one-sided");
    // The instance's page-set odd keeps pages 1 and 3 of four, and its number-up 2 puts both on
    // one sheet. The --sides given here replaces the lpoptions default.
    EXPECT_EQ(Sides(server_->DevicePath("Office_A4")), (Strings{"PAGE-1+PAGE-3"}));
}

TEST_F(JobOptionsCommand, WhatTheQueueCannotDoIsRefusedBeforeAnyJobWithWhatItHas) {
    std::string report = tmp.Write("report.txt", Report(2));
    const int jobsBefore = LastJobId(*server_);
    struct Case {
        // says must appear somewhere in stderr, so a case may give just the end of the message.
        Strings args;
        const char* says;
    } cases[] = {
        {{"--printer", "Trays", "--sides", "two-sided-long-edge"},
         "the printer \"Trays\" does not support sides \"two-sided-long-edge\"; it has: "
         "one-sided"},
        {{"--printer", "Trays", "--media-source", "tray-9"},
         "does not support media-source \"tray-9\"; it has: top, bottom"},
        {{"--printer", "Office_A4", "--print-quality", "high"},
         "does not support print-quality \"high\"; it has: normal"},
        {{"--printer", "Trays", "-o", "Resolution=1234dpi"},
         "does not support Resolution \"1234dpi\"; it has: 300dpi, 600dpi, 1200dpi"},
        {{"--printer", "Trays", "-o", "Bogus=1"}, "has no option \"Bogus\"; it has: "},
        {{"--sides", "three"}, "there is no sides \"three\""},
        {{"--number-up", "5"}, "there is no number-up \"5\""},
        {{"-o", "copies=2"}, "the option \"copies\" is set by the program itself"},
        {{"-o", "novalue"}, "-o expects NAME=VALUE"},
        {{"--pdf", "x.pdf", "--reverse"}, "go with --print only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        Strings args = c.args;
        args.push_back(report);
        // The --pdf case runs the program directly, without --print, to show that print-only
        // options are refused there.
        if (args.front() == "--pdf")
            args.insert(args.begin(), CVP_EXE_PATH);
        auto run = args.front() == CVP_EXE_PATH ? RunProgram(args) : Print(args);
        // Exit code 2 marks each refusal as a usage error, the same as a bad argument.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    // Options that work on the queue are accepted through -o as well.
    auto run = Print(
        {"--printer", "Trays", "-o", "InputSlot=Lower", "-o", "media-type=stationery", report});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(cvp::test::WaitUntilJobsDone(*server_));
    // Exactly one job was added, the one just accepted.
    EXPECT_EQ(LastJobId(*server_), jobsBefore + 1);
    EXPECT_EQ(LastJob()["media-type"], "stationery");
}

}  // namespace
