// One window through a long day: a thousand reports opened one after the
// other, each paged and zoomed. Whatever a report takes (memory, files,
// threads) goes with it, and the history keeps to its limit.

#include <malloc.h>

#include <QAction>
#include <QCoreApplication>
#include <QSpinBox>
#include <QThreadPool>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "shell/bars/TBarCombo.h"
#include "shell/support/WindowTestSupport.h"
#include "shell/window/TPrinterListWatch.h"

namespace cvp::shell::testing {
namespace {

using LongDay = WindowTest;

size_t EntriesOf(const char* folder) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Threads that stay for a second. One just joined or finishing its work
// (slow under a sanitizer) can still be listed for a moment; a thread a
// report left behind is there in every look.
size_t LastingThreads() {
    size_t fewest = EntriesOf("/proc/self/task");
    for (int look = 0; look < 50; ++look) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        fewest = std::min(fewest, EntriesOf("/proc/self/task"));
    }
    return fewest;
}

// What the window's event loop would do meanwhile, objects deleted later
// included (processEvents alone leaves those to the loop).
void RunEventLoop() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct Footprint {
    long residentKb = 0;
    size_t files = 0;
    size_t threads = 0;
};

Footprint Measure(TfrmPreview& w) {
    w.WaitForHistoryWrites();
    RunEventLoop();
    // The printer list is asked for every few seconds on a thread of its own,
    // whatever the reports; no event runs from here on to start another.
    for (auto* watch : w.findChildren<TPrinterListWatch*>())
        watch->WaitForQuestion();
    // Qt's pool keeps the threads that scaled the last pages for a while;
    // they are its own, whatever the reports.
    QThreadPool::globalInstance()->waitForDone();
    ::malloc_trim(0);
    return {ResidentKb(), EntriesOf("/proc/self/fd"), LastingThreads()};
}

// A few pages, each report its own (the history keeps one entry a text).
std::string Report(cvp::test::TempFolder& temp, int n) {
    std::string text;
    const int pages = 1 + n % 4, lines = 4 + n % 7;
    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            text += '\f';
        for (int l = 0; l < lines; ++l)
            text += "report " + std::to_string(n) + " page " + std::to_string(p + 1) + " line " +
                    std::to_string(l + 1) + std::string(static_cast<size_t>(n % 50), '.') + "\n";
    }
    return temp.Write("r" + std::to_string(n) + ".txt", text);
}

TEST_F(LongDay, AThousandReportsLeaveNothingBehind) {
    constexpr int kReports = 1000, kMaxHistory = 40;
    auto w = Start({Report(temp, 0)});
    RunLayout(*w);
    w->dxMaxHist->setValue(kMaxHistory);
    Footprint early;
    for (int n = 1; n <= kReports; ++n) {
        const std::string path = Report(temp, n);
        w->OpenFile(QString::fromStdString(path));
        RunLayout(*w);
        ASSERT_EQ(w->DocumentPath, path);
        ASSERT_EQ(w->PagePrinter().PageCount(), 1 + n % 4);
        w->actNextPage->trigger();
        w->actLastPage->trigger();
        w->actZoomIn->trigger();
        w->actZoomOut->trigger();
        RunEventLoop();
        std::filesystem::remove(path);
        if (n == 10)
            early = Measure(*w);
    }
    const Footprint late = Measure(*w);
    std::printf("resident %ld kB after report 10, %ld kB after report %d\n", early.residentKb,
                late.residentKb, kReports);
    EXPECT_LE(late.residentKb, early.residentKb * 11 / 10);
    EXPECT_EQ(late.files, early.files);
    EXPECT_EQ(late.threads, early.threads);
    EXPECT_EQ(w->dxHistory->count(), kMaxHistory);
    EXPECT_EQ(HistoryDescriptions().size(), static_cast<size_t>(kMaxHistory));
}

}  // namespace
}  // namespace cvp::shell::testing
