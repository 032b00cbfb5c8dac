/*
 * A static object made before main sends settings and documents to a fresh temporary folder and
 * removes it at exit, so every window of the test program reads and writes only there.
 * WindowTest::SetUp then deletes the history file and clears the settings before each test.
 * TearDown fails a test that still waits on a dialog action and moves PendingDialogs to a new
 * generation. Start, RunLayout and WriteReport give each test a window, a layout pass on demand
 * and a report file.
 */
#include "shell/support/WindowTestSupport.h"

#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "history/THistoryStore.h"

namespace cvp::shell::testing {

namespace {

// Before main: settings and the documents folder (hence the history file)
// go to a private folder, never to the user's own.
struct PrivateHome {
    std::filesystem::path root;
    PrivateHome() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "cvp-window-test-XXXXXX").string();
        // mkdtemp fills in the XXXXXX of the buffer in place, hence the writable pattern.data().
        root = ::mkdtemp(pattern.data());
        const auto config = root / "config";
        std::filesystem::create_directories(config);
        std::filesystem::create_directories(root / "documents");
        std::ofstream(config / "user-dirs.dirs")
            << "XDG_DOCUMENTS_DIR=\"" << (root / "documents").string() << "\"\n";
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    }
    ~PrivateHome() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

// Built during static initialization, so XDG_CONFIG_HOME is set before the application object or
// any settings exist.
PrivateHome privateHome;

}  // namespace

std::string TestHistoryPath() {
    return (privateHome.root / "documents/Corvane/PreviewHistory.lmz").string();
}

void PickFile(QFileDialog* dialog, const QString& path) {
    dialog->selectFile(path);
    // The name field decides; selectFile alone may lose to a name proposed
    // before while the folder is still being read.
    if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit"))
        name->setText(path);
    static_cast<QDialog*>(dialog)->accept();
}

bool WaitFor(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls every 20 ms; qWait processes events meanwhile, so timers and dialogs keep running.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QTest::qWait(20);
    }
    return true;
}

void WindowTest::SetUp() {
    std::error_code ignored;
    std::filesystem::remove(TestHistoryPath(), ignored);
    QSettings(QSettings::IniFormat, QSettings::UserScope, "Corvane", "cvPreview").clear();
}

void WindowTest::TearDown() {
    EXPECT_EQ(PendingDialogs::Count(), 0) << "an expected dialog did not appear";
    PendingDialogs::Count() = 0;
    // A timer queued by OnNextModal in this test sees the changed generation and returns without
    // acting or counting.
    ++PendingDialogs::Generation();
}

std::unique_ptr<TfrmPreview> WindowTest::Start(const std::vector<std::string>& args) {
    auto window = std::make_unique<TfrmPreview>(ParseStartupArgs(args));
    // Tests never launch a PDF viewer.
    window->OpenPdfFile = [](const QString&) {};
    return window;
}

void WindowTest::RunLayout(TfrmPreview& window) {
    ASSERT_TRUE(window.LayoutRequested());
    // Calls the timer's handler directly instead of waiting for it; the asserts require a pending
    // request before and none after.
    window.acAccurateTimer1Timer();
    ASSERT_FALSE(window.LayoutRequested());
}

std::string WindowTest::WriteReport(const std::string& name, int pages, int linesPerPage) {
    std::string text;
    for (int p = 0; p < pages; ++p) {
        for (int l = 0; l < linesPerPage; ++l) {
            if (p > 0 && l == 0)
                text += '\f';
            text += "page " + std::to_string(p + 1) + " line " + std::to_string(l + 1) + "\r\n";
        }
    }
    return temp.Write(name, text);
}

std::vector<std::string> WindowTest::HistoryDescriptions() const {
    std::vector<std::string> result;
    cvp::history::THistoryStore store(TestHistoryPath());
    store.OpenHistory();
    for (const auto& item : store.FillHistoryList())
        result.push_back(item.Descr);
    return result;
}

}  // namespace cvp::shell::testing
