// Start-up of the main window: the document from the command line or the
// open dialog, the switches, and documents that cannot be shown.

#include <sys/stat.h>
#include <unistd.h>

#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "helpers/Judges.h"
#include "helpers/OpenSslJudge.h"
#include "history/HistoryPassPhrase.h"
#include "shell/bars/TBarCombo.h"
#include "shell/support/WindowTestSupport.h"

namespace cvp::shell::testing {
namespace {

using Startup = WindowTest;

// Each case starts the window with no usable document; the Select File dialog must come up,
// preceded by a message when the argument names a folder or a missing file. The dialog starts in
// that folder, in the missing file's folder, or in the documents folder when neither exists.
TEST_F(Startup, NoUsableDocumentAsksForOne) {
    const std::string chosen = WriteReport("chosen.txt", 2);
    std::filesystem::create_directories(temp.File("sub"));
    struct Case {
        std::vector<std::string> args;
        bool pick;
        std::string said;    // before the dialog; empty: nothing
        std::string folder;  // where the dialog starts; empty: the documents folder
    };
    const Case cases[] = {
        {{}, false, "", ""},
        {{"/Q", "/"}, false, "", ""},
        // a folder is no document
        {{temp.Path()}, false, temp.Path() + " is a folder, not a file", temp.Path()},
        {{temp.File("missing.txt")},
         true,
         "No such file: " + temp.File("missing.txt"),
         temp.Path()},
        {{temp.File("sub/../sub")},
         false,
         temp.File("sub/../sub") + " is a folder, not a file",
         temp.File("sub")},
        {{temp.File("gone/missing.txt")},
         false,
         "No such file: " + temp.File("gone/missing.txt"),
         ""},
    };
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        bool asked = false;
        QString said;
        if (!c.said.empty()) {
            OnNextModal<QMessageBox>([&](QMessageBox* box) {
                // said before the dialog is shown
                EXPECT_FALSE(asked);
                said = box->text();
                box->accept();
            });
        }
        OnNextModal<QFileDialog>([&](QFileDialog* d) {
            asked = true;
            EXPECT_EQ(d->windowTitle(), "Select File");
            // Both sides are made canonical, so "sub/../sub" and symbolic links in the temporary
            // path still match.
            EXPECT_EQ(QFileInfo(d->directory().absolutePath()).canonicalFilePath(),
                      QFileInfo(c.folder.empty() ? documents : QString::fromStdString(c.folder))
                          .canonicalFilePath());
            if (c.pick) {
                PickFile(d, QString::fromStdString(chosen));
            } else {
                d->reject();
            }
        });
        auto w = Start(c.args);
        EXPECT_TRUE(asked);
        EXPECT_EQ(said.toStdString(), c.said);
        // Startup counts as completed only when a file was picked; a cancelled dialog leaves it
        // unfinished.
        EXPECT_EQ(w->StartupCompleted(), c.pick);
        if (c.pick) {
            EXPECT_EQ(w->DocumentPath, chosen);
            RunLayout(*w);
            EXPECT_EQ(w->PagePrinter().PageCount(), 2);
        }
    }
    // Only the picked document went into the history.
    EXPECT_EQ(HistoryDescriptions().size(), 1u);
}

// With /s, a, /d, b the later path b wins, /s sets SaveToolbarOnClose and /d stops settings
// loading, so the checks that follow see the built-in values: MaxLines 0, the default title, 16
// font sizes and 10 zoom entries ending in Whole Page.
TEST_F(Startup, LastPathWinsAndSwitchesSetTheirFlags) {
    const std::string a = WriteReport("a.txt", 1);
    const std::string b = WriteReport("b.txt", 2);
    auto w = Start({"/s", a, "/d", b});
    ASSERT_TRUE(w->StartupCompleted());
    EXPECT_EQ(w->DocumentPath, b);
    EXPECT_TRUE(w->SaveToolbarOnClose);
    EXPECT_FALSE(w->LoadSettings);
    EXPECT_EQ(w->MaxLines, 0);
    EXPECT_EQ(w->PagePrinter().Title(), "Corvane Preview");
    EXPECT_EQ(w->dxFontSize->count(), 16);
    EXPECT_EQ(w->dxZoom->count(), 10);
    EXPECT_EQ(w->dxZoom->itemText(9), "Whole Page");
    EXPECT_FALSE(w->StateIndicatorRed());
    EXPECT_TRUE(w->windowTitle().contains(" - v"));
}

// Each of these switches asks to exit, so even with a report on the line the window stays hidden,
// loads no lines and writes no history file.
TEST_F(Startup, RegistrationSwitchesEndWithoutAWindow) {
    const std::string report = WriteReport("report.txt", 1);
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"/X", report}, {"/r=txt;log"}, {"/A"}}) {
        SCOPED_TRACE(args.front());
        auto w = Start(args);
        EXPECT_TRUE(w->ExitRequested);
        EXPECT_FALSE(w->StartupCompleted());
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(w->DocumentLines, nullptr);
    }
    EXPECT_FALSE(std::filesystem::exists(TestHistoryPath()));
}

TEST_F(Startup, DocumentsThatCannotBeReadLeaveAnEmptyWindow) {
    // Names that would be markup in a rich-text box; a pipe that no one
    // writes to would hold the window in its open or its first read.
    const std::string pipe = temp.File("<b>pipe");
    const std::string image = temp.File("<img src=x>.txt");
    // Neither FIFO has a writer, and opening one for reading would block, so the test hangs if the
    // window waits on them instead of turning them away.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(image.c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string reason;
    };
    // /proc/self/mem fails on reading even for root.
    const Case cases[] = {
        {pipe, "not a regular file"}, {image, "not a regular file"}, {"/proc/self/mem", "error"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        QString message;
        Qt::TextFormat format = Qt::AutoText;
        OnNextModal<QMessageBox>([&](QMessageBox* box) {
            message = box->text();
            format = box->textFormat();
            box->accept();
        });
        auto w = Start({c.path});
        EXPECT_TRUE(w->StartupCompleted());
        EXPECT_TRUE(w->isVisible());
        // Plain text makes the markup-like names show as written rather than as rich text.
        EXPECT_EQ(format, Qt::PlainText);
        EXPECT_TRUE(message.startsWith(QString::fromStdString(c.path + ": ")));
        EXPECT_TRUE(message.contains(QString::fromStdString(c.reason))) << message.toStdString();
        // An unreadable document leaves no lines and no history entry, yet still lays out as one
        // empty page.
        EXPECT_EQ(w->DocumentLines->Count(), 0u);
        EXPECT_EQ(w->dxHistory->count(), 0);
        RunLayout(*w);
        EXPECT_EQ(w->PagePrinter().PageCount(), 1);
    }
}

// For the stored phrase missing, empty or set, the window's history rows are read back with the
// sqlite3 and openssl command lines and must decrypt to the report's lines; missing and empty both
// fall back to the default phrase.
TEST_F(Startup, HistoryWrittenByTheWindowDeciphersUnderTheStoredPhrase) {
    if (cvp::test::RunProgram({"sqlite3", "-version"}).exitCode != 0)
        CVP_MISSING_JUDGE() << "the sqlite3 command line is not installed";
    if (!cvp::test::OpenSslJudge::Installed())
        CVP_MISSING_JUDGE() << "the openssl command line is not installed";
    // The expected lines show each page's lines as stored, the second page's first line keeping
    // its form feed.
    const std::string report = WriteReport("ledger.txt", 2, 2);
    const std::vector<std::string> lines = {"page 1 line 1", "page 1 line 2", "\fpage 2 line 1",
                                            "page 2 line 2"};
    struct Case {
        const char* stored;  // nullptr: no setting at all
        std::string phrase;
    };
    const Case cases[] = {
        {nullptr, cvp::history::DefaultHistoryPassPhrase()},
        {"", cvp::history::DefaultHistoryPassPhrase()},
        {"Ledger-Phrase-99", "Ledger-Phrase-99"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phrase);
        std::filesystem::remove(TestHistoryPath());
        {
            // The settings are cleared and rewritten in a scope of their own so they are saved
            // before the window starts.
            QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Corvane", "cvPreview");
            settings.clear();
            if (c.stored != nullptr)
                settings.setValue("Settings/HistoryPassPhrase", c.stored);
        }
        // The window is destroyed at once; its history must be on disk after that.
        Start({report}).reset();

        const auto hex = cvp::test::RunProgram(
            {"sqlite3", "-batch", TestHistoryPath(), "SELECT hex(DATA) FROM History"});
        ASSERT_EQ(hex.exitCode, 0) << hex.err;
        std::string data;
        // Two hex digits make one byte and a lone last character is skipped, so sqlite3's closing
        // newline is dropped: six digits and a newline, seven characters, give three bytes.
        for (size_t i = 0; i + 1 < hex.out.size(); i += 2)
            data += static_cast<char>(std::stoi(hex.out.substr(i, 2), nullptr, 16));
        cvp::test::OpenSslJudge judge(c.phrase);
        ASSERT_TRUE(judge.Ready()) << judge.Error();
        std::vector<std::string> deciphered;
        // Lines are cut at each CR LF; trailing bytes without one fail the test rather than being
        // dropped.
        for (size_t start = 0; start < data.size();) {
            const size_t end = data.find("\r\n", start);
            ASSERT_NE(end, std::string::npos) << "every stored line ends with CR LF";
            deciphered.push_back(judge.Decrypt(data.substr(start, end - start)));
            start = end + 2;
        }
        EXPECT_EQ(deciphered, lines);
    }
}

// A history file that is not a database brings a notice at start-up; the box stays up long enough
// for the layout timer to fire beneath it, and the window must still finish, lay out three pages
// and record one history entry.
TEST_F(Startup, DamagedHistoryNoticeLetsTheTimerTickSafely) {
    std::filesystem::create_directories(std::filesystem::path(TestHistoryPath()).parent_path());
    std::ofstream(TestHistoryPath()) << "this is no history file\n";
    const std::string report = WriteReport("report.txt", 3);
    QString notice;
    OnNextModal<QMessageBox>([&](QMessageBox* box) {
        notice = box->text();
        // Long enough for the layout timer (one second) to tick under the box.
        QTest::qWait(2500);
        box->accept();
    });
    auto w = Start({report});
    EXPECT_TRUE(notice.contains("could not be read")) << notice.toStdString();
    ASSERT_TRUE(w->StartupCompleted());
    RunLayout(*w);
    EXPECT_EQ(w->PagePrinter().PageCount(), 3);
    EXPECT_EQ(w->dxHistory->count(), 1);
}

TEST_F(Startup, LargeSparseFileAndAVanishedFile) {
    // A gigabyte of NULs: the first NUL ends the text.
    const std::string sparse = temp.File("sparse.txt");
    {
        FILE* f = std::fopen(sparse.c_str(), "w");
        ASSERT_NE(f, nullptr);
        // ftruncate grows the empty file to 1 GiB without writing, so every byte reads as NUL and
        // the text ends at its very first byte.
        ASSERT_EQ(::ftruncate(::fileno(f), 1LL << 30), 0);
        std::fclose(f);
    }
    auto big = Start({sparse});
    EXPECT_EQ(big->DocumentLines->Count(), 0u);
    RunLayout(*big);
    EXPECT_EQ(big->PagePrinter().PageCount(), 1);
    big.reset();

    const std::string gone = WriteReport("gone.txt", 2);
    auto w = Start({gone});
    RunLayout(*w);
    std::filesystem::remove(gone);
    // The window works on from the lines it holds.
    w->dxFontSize->SetText("10");
    RunLayout(*w);
    // Still two pages, and the copied text begins with the first report line, though the file is
    // gone.
    EXPECT_EQ(w->PagePrinter().PageCount(), 2);
    w->actCopyAll->trigger();
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith("page 1 line 1\n"));
}

// The test program's standard input replaced by a pipe that carries text and
// then ends, as in "producer | cvpreview -".
class PipedStandardInput {
public:
    // If pipe fails, saved_ stays -1, Ready reports false and standard input is left alone.
    explicit PipedStandardInput(const std::string& text) {
        int ends[2];
        if (::pipe(ends) != 0)
            return;
        // A few bytes fit the pipe's buffer: written whole before anyone reads.
        ok_ = ::write(ends[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::close(ends[1]);
        // The write end was closed before the swap, so a reader gets the text and then end of
        // file; standard input is saved, then the read end takes its place and its own descriptor
        // is closed.
        saved_ = ::dup(STDIN_FILENO);
        ::dup2(ends[0], STDIN_FILENO);
        ::close(ends[0]);
    }
    // Puts the saved descriptor back onto standard input only if one was saved.
    ~PipedStandardInput() {
        if (saved_ >= 0) {
            ::dup2(saved_, STDIN_FILENO);
            ::close(saved_);
        }
    }
    // True only when the whole text was written and the old standard input saved.
    bool Ready() const { return ok_ && saved_ >= 0; }

private:
    bool ok_ = false;
    int saved_ = -1;
};

// With "-" the window must read the piped text as the document named stdin, caption, clipboard and
// history included, without asking for a file.
TEST_F(Startup, DashShowsThePipedReportAsStdin) {
    PipedStandardInput piped("first piped line\nsecond piped line\n");
    ASSERT_TRUE(piped.Ready());
    // A window that took "-" for no document would ask for one.
    QTimer noDialog;
    // Every 50 ms the timer looks for a modal file dialog; finding one fails the test and rejects
    // it so Start returns instead of waiting.
    QObject::connect(&noDialog, &QTimer::timeout, [] {
        if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "the window asked for a file";
            d->reject();
        }
    });
    noDialog.start(50);
    auto w = Start({"-"});
    noDialog.stop();
    ASSERT_TRUE(w->StartupCompleted());
    EXPECT_EQ(w->DocumentLines->Count(), 2u);
    EXPECT_EQ(w->DocumentPath, "stdin");
    EXPECT_TRUE(w->windowTitle().startsWith("stdin - ")) << w->windowTitle().toStdString();
    EXPECT_TRUE(w->windowTitle().contains(" - v"));
    RunLayout(*w);
    EXPECT_EQ(w->PagePrinter().PageCount(), 1);
    w->actCopyAll->trigger();
    // Copy All gives the piped text exactly, both newlines included.
    EXPECT_EQ(QApplication::clipboard()->text(), "first piped line\nsecond piped line\n");
    ASSERT_EQ(w->dxHistory->count(), 1);
    EXPECT_TRUE(w->dxHistory->itemText(0).contains("stdin"))
        << w->dxHistory->itemText(0).toStdString();

    // Another report opened: the caption no longer names standard input.
    const std::string other = WriteReport("other.txt", 1);
    OnNextModal<QFileDialog>([&](QFileDialog* d) { PickFile(d, QString::fromStdString(other)); });
    w->actOpen->trigger();
    EXPECT_EQ(w->DocumentPath, other);
    EXPECT_FALSE(w->windowTitle().contains("stdin")) << w->windowTitle().toStdString();
}

}  // namespace
}  // namespace cvp::shell::testing
