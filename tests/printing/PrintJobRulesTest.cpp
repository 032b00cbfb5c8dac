// Job rules of the printer object and its device properties, on a print
// system and a queue set up by the test.

#include <gtest/gtest.h>

#include <filesystem>

#include "helpers/FakePrintQueue.h"
#include "helpers/FakePrinterBackend.h"
#include "helpers/RunProgram.h"
#include "printing/PrinterErrorText.h"
#include "printing/TSMPrinter.h"

using namespace cvp::printing;
using cvp::printing::testing::MessageOf;
using cvp::test::FakePrinterBackend;
using cvp::test::FakePrintQueue;

namespace {

const char* const kNotPrinting = "Printer is not currently printing";
const char* const kInProgress = "Printing in progress";

struct JobRig {
    cvp::test::TempFolder tmp;
    FakePrinterBackend* fake = nullptr;
    FakePrintQueue* queue = nullptr;
    std::unique_ptr<TSMPrinter> printer;

    JobRig() {
        auto backend = std::make_unique<FakePrinterBackend>();
        backend->AddPrinter("Alpha", FakePrinterBackend::Letter(600));
        backend->AddPrinter("Beta", FakePrinterBackend::A4(300));
        backend->defaultPrinter = "Alpha";
        fake = backend.get();
        printer = std::make_unique<TSMPrinter>(std::move(backend));
        auto q = std::make_unique<FakePrintQueue>(tmp.Path());
        queue = q.get();
        printer->SetQueue(std::move(q));
    }
};

class ScriptedPrompt : public TDevicePropertiesPrompt {
public:
    explicit ScriptedPrompt(std::function<void(TDeviceProperties&)> edit)
        : edit_(std::move(edit)) {}
    void Edit(TDeviceProperties& properties) override {
        seen = properties;
        edit_(properties);
    }
    TDeviceProperties seen;

private:
    std::function<void(TDeviceProperties&)> edit_;
};

}  // namespace

TEST(PrintJobRules, JobOperationsNeedAJobAndSettingsNeedNone) {
    JobRig rig;
    TSMPrinter& p = *rig.printer;
    EXPECT_EQ(MessageOf([&] { p.NextPage(); }), kNotPrinting);
    EXPECT_EQ(MessageOf([&] { p.FinishJob(); }), kNotPrinting);
    EXPECT_EQ(MessageOf([&] { p.AbortJob(); }), kNotPrinting);
    EXPECT_EQ(MessageOf([&] { p.Canvas().DrawKnownRecording(1); }), kNotPrinting);

    p.StartJob();
    EXPECT_TRUE(p.JobActive());
    EXPECT_EQ(MessageOf([&] { p.StartJob(); }), kInProgress);
    EXPECT_EQ(MessageOf([&] { p.SetCopies(2); }), kInProgress);
    EXPECT_EQ(MessageOf([&] { p.SetOrientation(TPrinterOrientation::poLandscape); }), kInProgress);
    EXPECT_EQ(MessageOf([&] { p.SetSelectedIndex(1); }), kInProgress);
    EXPECT_FALSE(p.Canvas().DrawKnownRecording(1));
    p.NextPage();
    p.FinishJob();
    EXPECT_FALSE(p.JobActive());
    ASSERT_EQ(rig.queue->jobs.size(), 1u);
    EXPECT_EQ(rig.queue->jobs[0].ticket.printer, "Alpha");
    EXPECT_EQ(rig.queue->jobs[0].ticket.media, "na_letter_8.5x11in");
}

TEST(PrintJobRules, AbortedJobSendsNothingAndLeavesNoFile) {
    JobRig rig;
    TSMPrinter& p = *rig.printer;
    p.StartJob();
    p.AbortJob();
    EXPECT_FALSE(p.JobActive());
    EXPECT_FALSE(p.JobAborted());
    EXPECT_EQ(rig.queue->submitCalls, 0);

    // Into a file: an aborted job leaves nothing at the name.
    p.JobOutputFile = rig.tmp.File("out.pdf");
    p.StartJob();
    p.AbortJob();
    EXPECT_FALSE(std::filesystem::exists(p.JobOutputFile));
    EXPECT_TRUE(std::filesystem::is_empty(rig.tmp.Path()));
}

TEST(PrintJobRules, FailedHandOverEndsTheJob) {
    JobRig rig;
    TSMPrinter& p = *rig.printer;
    rig.queue->refusal = "Destination \"Alpha\" is not accepting jobs.";
    p.StartJob();
    EXPECT_EQ(MessageOf([&] { p.FinishJob(); }), rig.queue->refusal);
    EXPECT_FALSE(p.JobActive());
    p.SetCopies(3);
    EXPECT_EQ(p.Copies(), 3);

    // A file that cannot be written is this layer's error too.
    p.JobOutputFile = rig.tmp.File("missing-folder/out.pdf");
    EXPECT_NE(MessageOf([&] { p.StartJob(); }), "(no error)");
    EXPECT_FALSE(p.JobActive());
}

TEST(PrintJobRules, PropertiesDialogKeepsWhatItLeaves) {
    JobRig rig;
    TSMPrinter& p = *rig.printer;
    TDeviceOptions options;
    options.copiesMin = 1;
    options.copiesMax = 50;
    options.orientations = {TPrinterOrientation::poPortrait, TPrinterOrientation::poLandscape};
    options.media = {{"na_letter_8.5x11in", "US Letter", 21590, 27940, 635, 1270},
                     {"iso_a4_210x297mm", "A4", 21000, 29700, 423, 423}};
    rig.queue->options = options;
    p.SelectedIndex();

    ScriptedPrompt untouched([](TDeviceProperties&) {});
    EXPECT_TRUE(p.ShowDeviceProperties(untouched));
    EXPECT_EQ(untouched.seen.printerName, "Alpha");
    EXPECT_EQ(untouched.seen.copies, 1);
    EXPECT_EQ(untouched.seen.media, "na_letter_8.5x11in");
    EXPECT_EQ(untouched.seen.options.media.size(), 2u);
    EXPECT_EQ(p.InfoHandle().physicalWidth, 5100);

    ScriptedPrompt changed([](TDeviceProperties& d) {
        d.copies = 80;
        d.orientation = TPrinterOrientation::poLandscape;
        d.media = "iso_a4_210x297mm";
    });
    EXPECT_TRUE(p.ShowDeviceProperties(changed));
    EXPECT_EQ(p.Copies(), 50) << "held to what the queue allows";
    EXPECT_EQ(p.Orientation(), TPrinterOrientation::poLandscape);
    const TDeviceCaps& caps = p.InfoHandle();
    EXPECT_EQ(caps.physicalWidth, 7016) << "A4 across at 600 dpi";
    EXPECT_EQ(caps.physicalHeight, 4961);
    EXPECT_EQ(caps.physicalOffsetY, 100);

    // The next job asks the queue for the chosen paper.
    p.StartJob();
    p.FinishJob();
    ASSERT_EQ(rig.queue->jobs.size(), 1u);
    EXPECT_EQ(rig.queue->jobs[0].ticket.media, "iso_a4_210x297mm");

    // Selecting the printer again brings back its copies and paper; the
    // orientation chosen is the layout's and stays.
    p.SwitchPrinter(0);
    EXPECT_EQ(p.Copies(), 1);
    EXPECT_EQ(p.Orientation(), TPrinterOrientation::poLandscape);
    EXPECT_EQ(p.InfoHandle().physicalWidth, 6600) << "Letter across at 600 dpi";
}
