// The print job: sheets, copies and their order, ranges and lists, progress,
// cancel and errors. The job documents are read back with poppler and qpdf;
// the queue is a stand-in that keeps what it is sent (tests/app sends real
// jobs to a real CUPS scheduler).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>

#include "TestPrinters.h"
#include "helpers/CupsJobs.h"
#include "helpers/CupsTestServer.h"
#include "helpers/FakePrintQueue.h"
#include "helpers/Judges.h"
#include "helpers/RunProgram.h"
#include "pageprinter/TPagePrinter.h"
#include "printing/CupsPrinterBackend.h"

namespace cvp::pageprinter {
namespace {

using cvp::printing::ESMPrinter;
using cvp::test::FakePrintQueue;
using cvp::test::HaveTool;
using cvp::test::ReadFile;
using cvp::test::RunProgram;
using cvp::test::TempFolder;
using Strings = std::vector<std::string>;

class RecordingFeedback : public TPrintJobFeedback {
public:
    void ShowProgress(const TPrintProgress& progress) override {
        shown.push_back(progress);
        if (onShow)
            onShow(progress);
    }
    void CloseProgress() override { ++closed; }
    void ProcessMessages() override {
        ++processed;
        if (onProcess)
            onProcess(processed);
    }
    std::optional<std::string> AskPrintFileName() override {
        ++asked;
        return answer;
    }

    std::vector<TPrintProgress> shown;
    int closed = 0;
    int processed = 0;
    int asked = 0;
    std::optional<std::string> answer;
    std::function<void(int)> onProcess;
    std::function<void(const TPrintProgress&)> onShow;
};

// The text of each sheet of a PDF, blanks collapsed.
Strings SheetTexts(const std::string& pdf) {
    auto run = RunProgram({"pdftotext", "-layout", pdf, "-"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    Strings sheets;
    std::string sheet;
    for (char c : run.out + (run.out.empty() || run.out.back() != '\f' ? "\f" : "")) {
        if (c == '\f') {
            std::istringstream words(sheet);
            std::string word, joined;
            while (words >> word)
                joined += (joined.empty() ? "" : " ") + word;
            sheets.push_back(joined);
            sheet.clear();
        } else {
            sheet += c;
        }
    }
    return sheets;
}

int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class PrintJob : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveTool("pdftotext") || !HaveTool("qpdf"))
            CVP_MISSING_JUDGE() << "pdftotext and qpdf judge the job documents";
        auto q = std::make_unique<FakePrintQueue>(tmp.Path());
        queue = q.get();
        printer->SetQueue(std::move(q));
        pp.SetJobFeedback(&feedback);
        pp.SetShowProgress(false);
    }

    void LayOut(int pages) {
        pp.BeginDoc();
        for (int i = 1; i <= pages; ++i) {
            pp.WriteLine(U"PAGE-" + std::u32string(1, U'0' + i));
            if (i < pages)
                pp.NewPage();
        }
        pp.EndDoc();
    }

    // The sheets of the only job the queue got.
    Strings Sent() {
        EXPECT_EQ(queue->jobs.size(), 1u);
        if (queue->jobs.empty())
            return {};
        return SheetTexts(queue->jobs.back().copy);
    }

    TempFolder tmp;
    std::unique_ptr<cvp::printing::TSMPrinter> printer = testing::MakePrinter(testing::Letter600());
    FakePrintQueue* queue = nullptr;
    RecordingFeedback feedback;
    TPagePrinter pp{printer.get()};
};

TEST_F(PrintJob, CopiesComeCollatedOrPageByPageEachRecordingConvertedOnce) {
    struct Case {
        bool collate;
        Strings order;
    } cases[] = {
        {true, {"PAGE-1", "PAGE-2", "PAGE-3", "PAGE-1", "PAGE-2", "PAGE-3"}},
        {false, {"PAGE-1", "PAGE-1", "PAGE-2", "PAGE-2", "PAGE-3", "PAGE-3"}},
    };
    LayOut(3);
    printer->SetCopies(3);
    pp.SetTitle("Ledger");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.collate);
        queue->jobs.clear();
        pp.SetCopies(2);
        pp.SetCollate(c.collate);
        // The queue prints each sheet once while the job runs.
        int copiesDuringJob = 0;
        pp.SetShowProgress(true);
        feedback.onShow = [&](const TPrintProgress&) { copiesDuringJob = printer->Copies(); };
        ASSERT_TRUE(pp.Print());
        EXPECT_EQ(copiesDuringJob, 1);
        EXPECT_EQ(Sent(), c.order);
        EXPECT_EQ(printer->Copies(), 3);

        std::string pdf = queue->jobs.back().copy;
        auto check = RunProgram({"qpdf", "--check", pdf});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
        EXPECT_EQ(check.out.find("WARNING"), std::string::npos) << check.out;
        // Six sheets, three drawings: the copies place the same forms.
        std::string raw = ReadFile(pdf);
        EXPECT_EQ(Occurrences(raw, "/Type /Page\r"), 6) << "sheets";
        EXPECT_EQ(Occurrences(raw, "/Subtype /Form"), 3) << "converted recordings";
        EXPECT_EQ(queue->jobs.back().ticket.title, "Ledger");
    }
}

TEST_F(PrintJob, RangeEndsAreClampedToThePages) {
    struct Case {
        int from, to;
        Strings sheets;
    } cases[] = {
        {0, 0, {"PAGE-1", "PAGE-2", "PAGE-3", "PAGE-4", "PAGE-5"}},
        {2, 0, {"PAGE-2", "PAGE-3", "PAGE-4", "PAGE-5"}},
        {0, 9, {"PAGE-1", "PAGE-2", "PAGE-3", "PAGE-4", "PAGE-5"}},
        {4, 4, {"PAGE-4"}},
        {7, 9, {"PAGE-5"}},
    };
    LayOut(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to));
        queue->jobs.clear();
        pp.SetToPage(0);
        pp.SetFromPage(c.from);
        pp.SetToPage(c.to);
        ASSERT_TRUE(pp.Print());
        EXPECT_EQ(Sent(), c.sheets);
    }
}

TEST(PrintRange, SettingOneEndPastTheOtherMovesBoth) {
    TPagePrinter pp(nullptr);
    pp.SetFromPage(2);
    EXPECT_EQ(pp.ToPage(), 0) << "an unset end stays unset";
    pp.SetToPage(5);
    pp.SetFromPage(7);
    EXPECT_EQ(pp.ToPage(), 7);
    pp.SetToPage(3);
    EXPECT_EQ(pp.FromPage(), 3);
    pp.SetCopies(0);
    EXPECT_EQ(pp.Copies(), 1);
}

TEST_F(PrintJob, PageListPrintsInListOrderAndPagesPastTheEndAsEmptySheets) {
    LayOut(5);
    pp.SetCopies(2);
    pp.SetCollate(false);
    ASSERT_TRUE(pp.PrintPages({"3", "1", "7"}));
    EXPECT_EQ(Sent(), (Strings{"PAGE-3", "PAGE-3", "PAGE-1", "PAGE-1", "", ""}));
}

TEST_F(PrintJob, BadListEntriesAreRefusedBeforeTheJobStarts) {
    LayOut(3);
    for (const Strings& list : {Strings{"2", "x"}, Strings{"1", "0"}, Strings{"-1"}, Strings{""}}) {
        SCOPED_TRACE(list.back());
        EXPECT_THROW(pp.PrintPages(list), EPagePrinter);
        EXPECT_FALSE(printer->JobActive());
        EXPECT_EQ(queue->submitCalls, 0);
    }
}

TEST_F(PrintJob, NothingRecordedStartsNoJob) {
    EXPECT_TRUE(pp.Print());
    EXPECT_TRUE(pp.PrintPages({"1"}));
    EXPECT_EQ(queue->submitCalls, 0);
}

TEST_F(PrintJob, ProgressNamesPageRangeAndCopiesAndClosesAtTheEnd) {
    LayOut(5);
    pp.SetShowProgress(true);
    pp.SetTitle("Ledger");
    pp.SetCopies(3);
    ASSERT_TRUE(pp.Print());
    ASSERT_EQ(feedback.shown.size(), 15u);
    const TPrintProgress& second = feedback.shown[1];
    EXPECT_EQ(second.caption, "Ledger");
    EXPECT_EQ(second.status, "Sending Pages To Printer");
    EXPECT_EQ(second.pageText, "Page 2 of 5 x 3 Copies");
    EXPECT_EQ(second.maximum, 15);
    for (size_t i = 0; i < feedback.shown.size(); ++i) {
        EXPECT_EQ(feedback.shown[i].position, static_cast<int>(i) + 1);
        EXPECT_EQ(feedback.shown[i].sheet, static_cast<int>(i) + 1);
        EXPECT_EQ(feedback.shown[i].sheets, 15);
    }
    EXPECT_EQ(feedback.closed, 1);

    // A range that does not start at page 1 names the page only; a list
    // counts each sheet as a range of its own.
    feedback.shown.clear();
    pp.SetProgressMessage("Printing the ledger");
    pp.SetCopies(2);
    pp.SetFromPage(2);
    pp.SetToPage(5);
    ASSERT_TRUE(pp.Print());
    ASSERT_EQ(feedback.shown.size(), 8u);
    EXPECT_EQ(feedback.shown[0].pageText, "Page 2");
    EXPECT_EQ(feedback.shown[0].status, "Printing the ledger");
    EXPECT_EQ(feedback.shown[0].maximum, 8);
    feedback.shown.clear();
    ASSERT_TRUE(pp.PrintPages({"1", "4"}));
    ASSERT_EQ(feedback.shown.size(), 4u);
    EXPECT_EQ(feedback.shown[0].pageText, "Page 1 of 1 x 2 Copies");
    EXPECT_EQ(feedback.shown[3].pageText, "Page 4");
    EXPECT_EQ(feedback.shown[3].maximum, 2);
    EXPECT_EQ(feedback.closed, 3);
}

TEST_F(PrintJob, CancelAfterTheFirstSheetPrintsItOrDiscardsTheJob) {
    LayOut(3);
    pp.SetShowProgress(true);
    printer->SetCopies(2);
    // The Cancel click is seen before the second sheet.
    feedback.onProcess = [&](int calls) {
        if (calls == 2)
            pp.CancelPrinting();
    };
    for (bool abortOnCancel : {false, true}) {
        SCOPED_TRACE(abortOnCancel);
        queue->jobs.clear();
        feedback.processed = 0;
        pp.SetAbortOnCancel(abortOnCancel);
        EXPECT_FALSE(pp.Print());
        EXPECT_FALSE(printer->JobActive());
        EXPECT_EQ(printer->Copies(), 2);
        if (abortOnCancel) {
            EXPECT_TRUE(queue->jobs.empty());
        } else {
            EXPECT_EQ(Sent(), Strings{"PAGE-1"});
        }
    }
    EXPECT_EQ(feedback.closed, 2);
}

TEST_F(PrintJob, RefusedJobEndsTheJobReportsTheReasonAndRestoresCopies) {
    LayOut(2);
    printer->SetCopies(4);
    queue->refusal = "The printer or class is not accepting jobs.";
    try {
        pp.Print();
        ADD_FAILURE() << "a refused job was taken for printed";
    } catch (const ESMPrinter& e) {
        EXPECT_STREQ(e.what(), "The printer or class is not accepting jobs.");
    }
    EXPECT_FALSE(printer->JobActive());
    EXPECT_EQ(printer->Copies(), 4);
    // Nothing stays blocked: the printer can be changed and print again.
    printer->SetOrientation(cvp::printing::TPrinterOrientation::poPortrait);
    queue->refusal.clear();
    ASSERT_TRUE(pp.Print());
    EXPECT_EQ(Sent(), (Strings{"PAGE-1", "PAGE-2"}));
}

TEST_F(PrintJob, JobFileIsPrivateAndGoneOnceSubmitted) {
    LayOut(1);
    ASSERT_TRUE(pp.Print());
    ASSERT_EQ(queue->jobs.size(), 1u);
    const FakePrintQueue::Job& job = queue->jobs[0];
    EXPECT_EQ(job.fileMode, 0600u);
    EXPECT_EQ(job.folderMode, 0700u);
    EXPECT_FALSE(std::filesystem::exists(job.sentPath));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(job.sentPath).parent_path()));
}

TEST_F(PrintJob, PrintToFileWritesTheNamedFileOnlyWhenANameIsGiven) {
    LayOut(2);
    std::string report = tmp.Write("report.txt", "PAGE-1\fPAGE-2\n");
    pp.SetFilename(report);
    pp.SetPrintToFile(true);

    // A cancelled box or an empty name cancels the job instead of printing
    // on paper.
    for (std::optional<std::string> answer :
         {std::optional<std::string>(), std::optional<std::string>("  ")}) {
        feedback.answer = answer;
        EXPECT_FALSE(pp.Print());
    }
    feedback.answer = report;
    EXPECT_THROW(pp.Print(), EPagePrinter);
    EXPECT_EQ(ReadFile(report), "PAGE-1\fPAGE-2\n");
    EXPECT_EQ(queue->submitCalls, 0);
    EXPECT_FALSE(printer->JobActive());

    std::string out = tmp.File("out.pdf");
    feedback.answer = out;
    ASSERT_TRUE(pp.Print());
    EXPECT_EQ(feedback.asked, 4);
    EXPECT_EQ(SheetTexts(out), (Strings{"PAGE-1", "PAGE-2"}));
    EXPECT_EQ(queue->submitCalls, 0);
    EXPECT_EQ(printer->JobOutputFile, "");
    // Only the finished file is there: the temporary beside it is gone.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(tmp.Path()))
        files += entry.path().extension() == ".tmp";
    EXPECT_EQ(files, 0);
}

TEST_F(PrintJob, WithoutAPrinterAJobIntoAFileUsesTheLayoutsPaper) {
    auto none = testing::MakePrinter(std::nullopt);
    TPagePrinter alone(none.get());
    alone.BeginDoc();
    alone.WriteLine(U"ALONE");
    alone.EndDoc();
    alone.SetJobFeedback(&feedback);
    std::string out = tmp.File("alone.pdf");
    feedback.answer = out;
    alone.SetPrintToFile(true);
    ASSERT_TRUE(alone.Print());
    auto info = RunProgram({"pdfinfo", out});
    EXPECT_NE(info.out.find("612 x 792 pts"), std::string::npos) << info.out;

    // On paper there is no printer to take it.
    alone.SetPrintToFile(false);
    EXPECT_THROW(alone.Print(), ESMPrinter);
    EXPECT_FALSE(none->JobActive());
}

// The same cancel against a real scheduler: an aborted job never reaches it.
TEST(PrintJobAtCups, CancelledJobIsDiscardedOrEndsAfterItsFirstSheet) {
    using cvp::test::CupsTestServer;
    if (std::string why = CupsTestServer::UnavailableReason(); !why.empty())
        CVP_MISSING_JUDGE() << why;
    if (!HaveTool("pdfinfo"))
        CVP_MISSING_JUDGE() << "pdfinfo counts the printed sheets";
    CupsTestServer server;
    ASSERT_TRUE(server.Start()) << server.Error();
    cvp::printing::TSMPrinter printer(std::make_unique<cvp::printing::CupsPrinterBackend>());
    TPagePrinter pp(&printer);
    pp.BeginDoc();
    pp.WriteLine(U"PAGE-1");
    pp.NewPage();
    pp.WriteLine(U"PAGE-2");
    pp.EndDoc();
    RecordingFeedback feedback;
    feedback.onProcess = [&](int calls) {
        if (calls % 2 == 0)
            pp.CancelPrinting();
    };
    pp.SetJobFeedback(&feedback);

    pp.SetAbortOnCancel(true);
    EXPECT_FALSE(pp.Print());
    ASSERT_TRUE(cvp::test::WaitUntilJobsDone(server));
    EXPECT_EQ(cvp::test::CupsJobLines(server, "all"), Strings{});
    EXPECT_FALSE(std::filesystem::exists(server.DevicePath("Office_A4")));

    pp.SetAbortOnCancel(false);
    EXPECT_FALSE(pp.Print());
    ASSERT_TRUE(cvp::test::WaitUntilJobsDone(server));
    EXPECT_EQ(cvp::test::CupsJobLines(server, "completed").size(), 1u);
    auto info = RunProgram({"pdfinfo", server.DevicePath("Office_A4")});
    EXPECT_TRUE(std::regex_search(info.out, std::regex("Pages: +1\n"))) << info.out << info.err;
}

}  // namespace
}  // namespace cvp::pageprinter
