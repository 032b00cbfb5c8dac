// The print job's dialogs offscreen: the progress dialog during a real job,
// the "Print To File" box and the printer properties dialog.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "helpers/FakePrintQueue.h"
#include "helpers/RunProgram.h"
#include "pageprinter/TestPrinters.h"
#include "shell/dialogs/PrintToFileBox.h"
#include "shell/dialogs/TDevicePropertiesDialog.h"
#include "shell/support/ModalDriver.h"
#include "shell/support/WindowTestSupport.h"
#include "shell/window/ShellPrintJobFeedback.h"

namespace cvp::shell {
namespace {

using cvp::pageprinter::TPagePrinter;
using cvp::pageprinter::TPrintProgress;

// What the progress dialog showed each time the job updated it.
struct Seen {
    QString caption, status, page;
    int maximum, value;
    bool cancelShown;
    QSize size;
};

// Records what the progress dialog shows after each update: the base class updates the dialog
// first, then its widgets are read into a Seen. onShow lets a test act on the dialog at that
// moment, as the cancel test does by clicking Cancel.
class WatchedFeedback : public ShellPrintJobFeedback {
public:
    using ShellPrintJobFeedback::ShellPrintJobFeedback;
    void ShowProgress(const TPrintProgress& progress) override {
        // Called before Dialog() is read, so every snapshot below shows this update's caption,
        // labels and bar.
        ShellPrintJobFeedback::ShowProgress(progress);
        TPPPrnPrgDlg* d = Dialog();
        seen.push_back({d->windowTitle(), d->lblStatus->text(), d->lblPageNumber->text(),
                        d->ProgBar->maximum(), d->ProgBar->value(), d->btnCancel->isVisible(),
                        d->size()});
        // onShow runs after the snapshot is stored, so whatever it does, such as clicking Cancel,
        // shows only in later updates or in the job's result.
        if (onShow)
            onShow(d);
    }
    // One entry per ShowProgress call, in the order the job made them.
    std::vector<Seen> seen;
    std::function<void(TPPPrnPrgDlg*)> onShow;
};

class PrintJobDialogs : public ::testing::Test {
protected:
    // Installs a fake queue writing into tmp, then lays out three pages. NewPage runs only between
    // pages (i = 1 and 2), so three WriteLine calls give pages 1 to 3 with no empty fourth page.
    void SetUp() override {
        auto q = std::make_unique<cvp::test::FakePrintQueue>(tmp.Path());
        // The raw pointer is taken before the move so tests can inspect the queue's jobs; the
        // printer owns the queue afterwards.
        queue = q.get();
        printer->SetQueue(std::move(q));
        pp.BeginDoc();
        for (int i = 1; i <= 3; ++i) {
            pp.WriteLine(U"PAGE");
            if (i < 3)
                pp.NewPage();
        }
        pp.EndDoc();
        pp.SetJobFeedback(&feedback);
        // The title set here is what the first test finds as the progress dialog's caption.
        pp.SetTitle("Ledger");
    }

    // Declared first so it is destroyed last, after the printer and the queue it owns, which write
    // into this folder.
    cvp::test::TempFolder tmp;
    std::unique_ptr<cvp::printing::TSMPrinter> printer =
        cvp::pageprinter::testing::MakePrinter(cvp::pageprinter::testing::Letter600());
    cvp::test::FakePrintQueue* queue = nullptr;
    // Built from printer.get(), so it must be declared after printer; members are built in
    // declaration order.
    TPagePrinter pp{printer.get()};
    // Built from pp, so it follows pp and is destroyed before it.
    WatchedFeedback feedback{pp, nullptr};
};

TEST_F(PrintJobDialogs, ProgressShowsTheJobAndItsCancelStopsIt) {
    pp.SetCopies(2);
    pp.SetAbortOnCancel(true);
    // Cancel is clicked at the second update; with SetAbortOnCancel(true) the job stops there, so
    // there are exactly two snapshots, Print returns false and nothing reaches the queue.
    feedback.onShow = [](TPPPrnPrgDlg* d) {
        if (d->ProgBar->value() == 2)
            d->btnCancel->click();
    };
    EXPECT_FALSE(pp.Print());
    ASSERT_EQ(feedback.seen.size(), 2u);
    const Seen& first = feedback.seen[0];
    EXPECT_EQ(first.caption, "Ledger");
    EXPECT_EQ(first.status, "Sending Pages To Printer");
    EXPECT_EQ(first.page, "Page 1 of 3 x 2 Copies");
    // 3 pages times 2 copies gives a bar maximum of 6; the value counts pages sent, so it is 1 at
    // the first update.
    EXPECT_EQ(first.maximum, 6);
    EXPECT_EQ(first.value, 1);
    EXPECT_TRUE(first.cancelShown);
    EXPECT_EQ(first.size, QSize(293, 133));
    EXPECT_EQ(feedback.seen[1].page, "Page 2 of 3 x 2 Copies");
    EXPECT_EQ(feedback.Dialog(), nullptr) << "the dialog goes with the job";
    EXPECT_TRUE(queue->jobs.empty());
    EXPECT_FALSE(printer->JobActive());
}

TEST_F(PrintJobDialogs, WithoutCancelTheDialogIsLowerAndHasNoButton) {
    pp.SetShowCancel(false);
    ASSERT_TRUE(pp.Print());
    // With no Cancel button the job runs to the end: one update per page, three in all, and the
    // last update's value is 3.
    ASSERT_EQ(feedback.seen.size(), 3u);
    EXPECT_FALSE(feedback.seen[0].cancelShown);
    // 35 pixels lower than the 293x133 dialog that shows Cancel.
    EXPECT_EQ(feedback.seen[0].size, QSize(293, 98));
    EXPECT_EQ(feedback.seen[2].value, 3);
    EXPECT_EQ(queue->jobs.size(), 1u);
}

// HOME and the configuration folder in a temporary folder for the test's
// time, the documents folder named "Papers" in user-dirs.dirs.
class PrivateHome {
public:
    // Saves each variable's value and whether it was set at all, so the destructor can tell an
    // empty value from an unset one. Only then are the folders made and HOME and XDG_CONFIG_HOME
    // pointed at them.
    PrivateHome() {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            saved_.push_back({name, value != nullptr, value ? value : ""});
        }
        std::filesystem::create_directories(Home() + "/.config");
        std::filesystem::create_directories(Documents());
        // The file names the documents folder relative to $HOME; Documents() must use the same
        // Papers name as written here.
        std::ofstream(Home() + "/.config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
        ::setenv("HOME", Home().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (Home() + "/.config").c_str(), 1);
    }
    // Unset variables are removed again rather than set to an empty string.
    ~PrivateHome() {
        for (const auto& [name, set, value] : saved_) {
            if (set)
                ::setenv(name.c_str(), value.c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    // Derived from the temporary folder on each call: for a folder P this gives P/home, and
    // Documents() gives P/home/Papers.
    std::string Home() const { return tmp_.Path() + "/home"; }
    std::string Documents() const { return Home() + "/Papers"; }

private:
    struct Saved {
        std::string name;
        bool set;
        std::string value;
    };
    cvp::test::TempFolder tmp_;
    std::vector<Saved> saved_;
};

TEST(PrintToFileBox, AsksForTheNameAndTellsACancel) {
    const PrivateHome home;
    // Registered before the call that opens the box, because AskPrintToFileName returns only after
    // the box has closed.
    testing::WhenModalShown([](QWidget* modal) {
        auto* box = qobject_cast<TPrintToFileBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Print To File");
        EXPECT_EQ(box->lblPrompt->text(), "Enter File Name");
        EXPECT_EQ(box->edFileName->text(), "");
        EXPECT_TRUE(box->btnBrowse->isVisible());
        box->edFileName->setText("/tmp/out.pdf");
        box->btnOK->click();
    });
    EXPECT_EQ(AskPrintToFileName(nullptr), std::optional<std::string>("/tmp/out.pdf"));
    // A reject, not an OK with an empty field, is what gives nullopt.
    testing::WhenModalShown([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(AskPrintToFileName(nullptr), std::nullopt);
}

TEST(PrintToFileBox, ARelativeNameIsTakenInTheDocumentsFolder) {
    const PrivateHome home;
    const QString documents = QString::fromStdString(home.Documents());
    EXPECT_EQ(PrintToFileFolder(), documents);
    // Spaces around the name are trimmed: " ledger.pdf " becomes Documents()/ledger.pdf.
    EXPECT_EQ(PrintToFilePath(" ledger.pdf "), documents + "/ledger.pdf");
    EXPECT_EQ(PrintToFilePath("2024/ledger.pdf"), documents + "/2024/ledger.pdf");
    // A leading ~/ is taken in Home(), not in the documents folder.
    EXPECT_EQ(PrintToFilePath("~/ledger.pdf"), QString::fromStdString(home.Home()) + "/ledger.pdf");
    EXPECT_EQ(PrintToFilePath("/tmp/ledger.pdf"), "/tmp/ledger.pdf");
    // A blank name gives an empty path, not the folder itself.
    EXPECT_EQ(PrintToFilePath("  "), "");
    testing::WhenModalShown([](QWidget* modal) {
        auto* box = qobject_cast<TPrintToFileBox*>(modal);
        ASSERT_NE(box, nullptr);
        // The name is typed key by key, not set with setText; OK then returns it joined to
        // Documents().
        QTest::keyClicks(box->edFileName, "ledger.pdf");
        box->btnOK->click();
    });
    EXPECT_EQ(AskPrintToFileName(nullptr),
              std::optional<std::string>(home.Documents() + "/ledger.pdf"));

    // Without a documents folder the home folder takes its place.
    std::filesystem::remove(home.Documents());
    // std::filesystem::remove deletes only an empty folder; Papers holds nothing in this test, so
    // it is gone and a relative name falls back to Home().
    EXPECT_EQ(PrintToFilePath("ledger.pdf"), QString::fromStdString(home.Home()) + "/ledger.pdf");
}

TEST(PrintToFileBox, BrowseStartsInTheDocumentsFolderAndAsksBeforeReplacing) {
    const PrivateHome home;
    // A file written beforehand, so that picking it raises the replace question.
    const std::string existing = home.Documents() + "/old.pdf";
    std::ofstream(existing) << "old";
    QString startedIn, question;
    bool replaceAsked = false;
    testing::WhenModalShown([&](QWidget* modal) {
        auto* box = qobject_cast<TPrintToFileBox*>(modal);
        ASSERT_NE(box, nullptr);
        // Refused first: the box keeps the name it had.
        testing::WhenModalOfTypeShown<QFileDialog>([&](QFileDialog* d) {
            EXPECT_EQ(d->objectName(), "PrintToFileDialog");
            EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
            // Read before reject so the test can check that browsing started in Documents().
            startedIn = d->directory().absolutePath();
            d->reject();
        });
        box->btnBrowse->click();
        EXPECT_EQ(box->edFileName->text(), "");
        // Then an existing file: the dialog asks before it names it.
        testing::WhenModalOfTypeShown<QFileDialog>([&](QFileDialog* d) {
            // Set inside the file dialog's handler so it answers the question raised by picking an
            // existing file; Yes lets the name through to the box.
            testing::WhenModalOfTypeShown<QMessageBox>([&](QMessageBox* m) {
                replaceAsked = true;
                question = m->text();
                m->button(QMessageBox::Yes)->click();
            });
            testing::PickFile(d, QString::fromStdString(existing));
        });
        box->btnBrowse->click();
        EXPECT_EQ(box->edFileName->text().toStdString(), existing);
        box->btnOK->click();
    });
    EXPECT_EQ(AskPrintToFileName(nullptr), std::optional<std::string>(existing));
    EXPECT_EQ(startedIn.toStdString(), home.Documents());
    EXPECT_TRUE(replaceAsked) << "choosing a file that exists asks before replacing it";
    EXPECT_TRUE(question.contains("old.pdf")) << question.toStdString();
}

// Two passes over the same props: after a reject every field keeps its value, and after OK the
// copies, orientation and paper are written back.
TEST(DevicePropertiesDialog, ShowsTheSettingsAndKeepsThemOnOkOnly) {
    using cvp::printing::TPrinterOrientation;
    cvp::printing::TDeviceProperties props;
    props.printerName = "Office";
    props.copies = 2;
    props.orientation = TPrinterOrientation::poPortrait;
    props.media = "iso_a4_210x297mm";
    props.options.copiesMin = 1;
    props.options.copiesMax = 99;
    props.options.orientations = {TPrinterOrientation::poPortrait,
                                  TPrinterOrientation::poLandscape};
    props.options.media = {{"na_letter_8.5x11in", "US Letter", 21590, 27940, 0, 0},
                           {"iso_a4_210x297mm", "A4", 21000, 29700, 0, 0}};
    TDevicePropertiesPromptDialog prompt(nullptr);

    testing::WhenModalShown([](QWidget* modal) {
        auto* d = qobject_cast<TDevicePropertiesDialog*>(modal);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "Office Properties");
        EXPECT_EQ(d->edCopies->value(), 2);
        EXPECT_EQ(d->cmbOrientation->currentText(), "Portrait");
        // The paper list shows the name of the media whose id matches props.media, A4 here.
        EXPECT_EQ(d->cmbPaper->currentText(), "A4");
        d->edCopies->setValue(5);
        d->cmbOrientation->setCurrentIndex(1);
        d->cmbPaper->setCurrentIndex(0);
        d->reject();
    });
    prompt.Edit(props);
    // Rejected, so copies and media stay 2 and A4 although the widgets were changed.
    EXPECT_EQ(props.copies, 2);
    EXPECT_EQ(props.media, "iso_a4_210x297mm");

    testing::WhenModalShown([](QWidget* modal) {
        auto* d = qobject_cast<TDevicePropertiesDialog*>(modal);
        ASSERT_NE(d, nullptr);
        d->edCopies->setValue(5);
        // The indexes follow the options lists: orientation 1 is poLandscape and paper 0 is
        // na_letter_8.5x11in, which is what props holds after OK.
        d->cmbOrientation->setCurrentIndex(1);
        d->cmbPaper->setCurrentIndex(0);
        d->buttons->button(QDialogButtonBox::Ok)->click();
    });
    prompt.Edit(props);
    EXPECT_EQ(props.copies, 5);
    EXPECT_EQ(props.orientation, TPrinterOrientation::poLandscape);
    EXPECT_EQ(props.media, "na_letter_8.5x11in");
}

}  // namespace
}  // namespace cvp::shell
