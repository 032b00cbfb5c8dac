// The queue side against a private CUPS scheduler: the choices it offers,
// and jobs handed over, refused and cancelled, judged by lpstat.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "helpers/CupsJobs.h"
#include "helpers/CupsTestServer.h"
#include "helpers/Judges.h"
#include "helpers/RunProgram.h"
#include "printing/CupsPrintQueue.h"
#include "printing/CupsPrinterBackend.h"
#include "printing/PrinterErrorText.h"
#include "printing/TSMPrinter.h"

using namespace cvp::printing;
using cvp::printing::testing::MessageOf;
using cvp::test::CupsJobLines;
using cvp::test::CupsTestServer;

namespace {

class CupsPrintQueueTest : public ::testing::Test {
protected:
    // Starts the scheduler, then makes a job document by starting and finishing an empty job.
    void SetUp() override {
        if (std::string why = CupsTestServer::UnavailableReason(); !why.empty())
            CVP_MISSING_JUDGE() << why;
        ASSERT_TRUE(server.Start()) << server.Error();
        // A one-sheet job document, made the way every job is.
        TSMPrinter printer(std::make_unique<CupsPrinterBackend>());
        printer.JobOutputFile = pdf;
        printer.StartJob();
        printer.FinishJob();
        ASSERT_TRUE(std::filesystem::exists(pdf));
    }

    CupsTestServer server;
    // tmp must be declared before pdf, because members are initialised in declaration order and
    // pdf is taken from tmp.
    cvp::test::TempFolder tmp;
    std::string pdf = tmp.File("job.pdf");
    CupsPrintQueue queue;
};

}  // namespace

TEST_F(CupsPrintQueueTest, OffersTheQueuesPaperCopiesAndOrientations) {
    // An unknown queue gives an empty optional instead of an error.
    std::optional<TDeviceOptions> options = queue.Options("Office_A4");
    ASSERT_TRUE(options);
    auto has = [&](const std::string& name) {
        return std::any_of(options->media.begin(), options->media.end(),
                           [&](const TMediaChoice& m) { return m.name == name; });
    };
    EXPECT_TRUE(has("iso_a4_210x297mm"));
    EXPECT_TRUE(has("na_letter_8.5x11in"));
    for (const TMediaChoice& m : options->media) {
        EXPECT_FALSE(m.label.empty());
        EXPECT_GT(m.width, 0);
    }
    EXPECT_EQ(options->copiesMin, 1);
    EXPECT_GT(options->copiesMax, 1);
    EXPECT_EQ(options->orientations.size(), 2u);
    EXPECT_FALSE(queue.Options("Nowhere"));
}

TEST_F(CupsPrintQueueTest, HandsOverRefusesAndCancels) {
    TJobTicket ticket{"Office_A4", "Ledger", "iso_a4_210x297mm", {}};
    // The callback returns true to let the hand-over go on; a handed-over job gets a positive id.
    int id = queue.Submit(ticket, pdf, [] { return true; });
    EXPECT_GT(id, 0);
    ASSERT_TRUE(cvp::test::WaitUntilJobsDone(server));
    std::vector<std::string> done = CupsJobLines(server, "completed");
    ASSERT_EQ(done.size(), 1u);
    // The completed line begins with the queue name and the job id.
    EXPECT_EQ(done[0].rfind("Office_A4-" + std::to_string(id), 0), 0u) << done[0];
    // The device file shows that the job was actually printed.
    EXPECT_TRUE(std::filesystem::exists(server.DevicePath("Office_A4")));

    // While cupsreject is in force, Submit throws with the scheduler's "not accepting jobs"
    // reason.
    ASSERT_EQ(server.Run({"cupsreject", "Office_A4"}), 0);
    std::string why = MessageOf([&] { queue.Submit(ticket, pdf, {}); });
    EXPECT_NE(why.find("not accepting jobs"), std::string::npos) << why;
    ASSERT_EQ(server.Run({"cupsaccept", "Office_A4"}), 0);

    // Stopped during the hand-over: the queue's job is cancelled, not printed.
    std::filesystem::remove(server.DevicePath("Office_A4"));
    // A callback that returns false stops the hand-over: Submit returns 0, and since the device
    // file was removed beforehand, its absence shows nothing was printed.
    EXPECT_EQ(queue.Submit(ticket, pdf, [] { return false; }), 0);
    ASSERT_TRUE(cvp::test::WaitUntilJobsDone(server));
    EXPECT_FALSE(std::filesystem::exists(server.DevicePath("Office_A4")));

    // Submitting to a queue that does not exist throws.
    EXPECT_NE(MessageOf([&] { queue.Submit({"Nowhere", "x", "", {}}, pdf, {}); }), "(no error)");
}
