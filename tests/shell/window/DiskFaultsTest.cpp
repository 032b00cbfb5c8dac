// The window when the disk fails it: a full disk under a PDF saved or printed
// into a file, under the history and under the settings file; a settings
// file with damaged values; a home that cannot be written to.

#include <fcntl.h>
#include <unistd.h>

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "helpers/ScratchMount.h"
#include "shell/bars/TBarCombo.h"
#include "shell/dialogs/PrintToFileBox.h"
#include "shell/dialogs/TPrinterGroup.h"
#include "shell/dialogs/TfrmPrint.h"
#include "shell/support/WindowTestSupport.h"

namespace cvp::shell::testing {
namespace {

namespace fs = std::filesystem;
using cvp::test::ReadFile;
using cvp::test::ScratchMount;

QSettings User() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "Corvane", "cvPreview");
}

// The names in a folder, the given ones left out.
std::vector<std::string> Entries(const std::string& folder, std::vector<std::string> except) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (std::find(except.begin(), except.end(), name) == except.end())
            names.push_back(name);
    }
    return names;
}

// Fills the file system of `folder` until no byte more fits.
void FillUp(const std::string& folder) {
    const int fd = ::open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
}

// Answers every message box shown while it lives, keeping their texts.
class Boxes {
public:
    Boxes() { Look(); }
    ~Boxes() { *stop_ = true; }
    const QStringList& Texts() const { return *texts_; }

private:
    void Look() {
        QTimer::singleShot(10, [texts = texts_, stop = stop_, this] {
            if (*stop)
                return;
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts->append(box->text());
                box->accept();
            }
            Look();
        });
    }
    std::shared_ptr<QStringList> texts_ = std::make_shared<QStringList>();
    std::shared_ptr<bool> stop_ = std::make_shared<bool>(false);
};

class DiskFaults : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "a small or read-only file system needs root to mount";
    }
    // A tmpfs of `size` over the folder (created when missing).
    bool Mount(const std::string& folder, const char* size, unsigned long flags = 0) {
        fs::create_directories(folder);
        mounts.push_back(std::make_unique<ScratchMount>(folder, size, flags));
        return mounts.back()->Mounted();
    }
    std::string HistoryFolder() const { return fs::path(TestHistoryPath()).parent_path(); }
    std::string SettingsFolder() const {
        return fs::path(User().fileName().toStdString()).parent_path();
    }

    std::vector<std::unique_ptr<ScratchMount>> mounts;
};

// Save as PDF and Print to a file on a full disk: the old file stays as it
// was, nothing else is left, and the failure is said once.
TEST_F(DiskFaults, AFullDiskUnderAPdfLeavesTheOldFileAndSaysWhy) {
    const std::string report = WriteReport("report.txt", 40, 40);
    auto w = Start({report});
    RunLayout(*w);
    w->PDFViewAction = 2;
    const std::string folder = temp.File("small");
    ASSERT_TRUE(Mount(folder, "size=256k")) << "no right to mount a tmpfs here";
    const std::string target = folder + "/old.pdf";
    { std::ofstream(target) << "old"; }
    FillUp(folder);

    const struct {
        const char* how;
        std::function<void()> run;
    } ways[] = {
        {"Save as PDF",
         [&] {
             OnNextModal<QFileDialog>([&](QFileDialog* d) {
                 d->setOption(QFileDialog::DontConfirmOverwrite);
                 PickFile(d, QString::fromStdString(target));
             });
             w->actSavePDF->trigger();
         }},
        {"Print to file",
         [&] {
             OnNextModal<TfrmPrint>([&](TfrmPrint* d) {
                 d->printerGroup->chpPrintToFile->setChecked(true);
                 OnNextModal<TPrintToFileBox>([&](TPrintToFileBox* box) {
                     box->edFileName->setText(QString::fromStdString(target));
                     box->btnOK->click();
                 });
                 d->btnOK->click();
                 EXPECT_TRUE(d->isVisible()) << "the choices stay for another file";
                 d->btnCancel->click();
             });
             w->actPrint->trigger();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        QStringList said;
        {
            Boxes boxes;
            way.run();
            said = boxes.Texts();
        }
        ASSERT_EQ(said.size(), 1) << said.join(" | ").toStdString();
        EXPECT_TRUE(said[0].contains("No space left on device")) << said[0].toStdString();
        EXPECT_TRUE(said[0].contains(QString::fromStdString(target))) << said[0].toStdString();
        EXPECT_EQ(ReadFile(target), "old");
        EXPECT_EQ(Entries(folder, {"old.pdf", "filler"}), std::vector<std::string>{});
        EXPECT_TRUE(w->actSavePDF->isEnabled());
        EXPECT_FALSE(w->PagePrinter().Printer()->JobActive());
    }
}

// The history on a full disk: the entries kept before stay readable, the
// failure is said once however many reports are opened.
TEST_F(DiskFaults, AFullDiskUnderTheHistoryKeepsItsEntriesAndSaysSoOnce) {
    ASSERT_TRUE(Mount(HistoryFolder(), "size=1m")) << "no right to mount a tmpfs here";
    const std::string first = WriteReport("first.txt", 1);
    Start({first}).reset();
    ASSERT_EQ(HistoryDescriptions().size(), 1u);
    const std::string kept = ReadFile(TestHistoryPath());
    FillUp(HistoryFolder());

    QStringList said;
    {
        Boxes boxes;
        auto w = Start({WriteReport("second.txt", 60, 60)});
        RunLayout(*w);
        for (const char* name : {"third.txt", "fourth.txt"}) {
            const std::string next = WriteReport(name, 60, 60);
            OnNextModal<QFileDialog>(
                [&](QFileDialog* d) { PickFile(d, QString::fromStdString(next)); });
            w->actOpen->trigger();
            if (w->LayoutRequested())
                RunLayout(*w);
        }
        w.reset();
        said = boxes.Texts();
    }
    ASSERT_EQ(said.size(), 1) << said.join(" | ").toStdString();
    EXPECT_TRUE(said[0].startsWith("The history could not be written")) << said[0].toStdString();
    EXPECT_EQ(HistoryDescriptions().size(), 1u);
    EXPECT_EQ(ReadFile(TestHistoryPath()), kept);
    EXPECT_EQ(Entries(HistoryFolder(), {"PreviewHistory.lmz", "filler"}),
              std::vector<std::string>{});
}

// The settings file on a full disk at close: the file of the last run stays
// whole, and the failure is said once.
TEST_F(DiskFaults, AFullDiskUnderTheSettingsKeepsTheOldFileAndSaysSo) {
    ASSERT_TRUE(Mount(SettingsFolder(), "size=256k")) << "no right to mount a tmpfs here";
    {
        QSettings s = User();
        s.setValue("MainForm/dxZoom_Text", "75%");
        s.setValue("Settings/MaxHistoryItems", 7);
    }
    const std::string path = User().fileName().toStdString();
    const std::string before = ReadFile(path);
    ASSERT_FALSE(before.empty());
    auto w = Start({WriteReport("report.txt", 1)});
    RunLayout(*w);
    FillUp(SettingsFolder());
    QStringList said;
    {
        Boxes boxes;
        w->close();
        w.reset();
        said = boxes.Texts();
    }
    ASSERT_EQ(said.size(), 1) << said.join(" | ").toStdString();
    EXPECT_TRUE(said[0].contains("settings could not be saved")) << said[0].toStdString();
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(Entries(SettingsFolder(), {"cvPreview.ini", "filler"}), std::vector<std::string>{});
}

// Values of the wrong kind give their defaults and are named in one box; a
// file that is not text at all is kept aside and said in one box.
using DamagedSettings = WindowTest;

TEST_F(DamagedSettings, DefaultsAreUsedAndSaidOnce) {
    {
        QSettings s = User();
        s.setValue("MainForm/dxZoom_Text", "abc");
        s.setValue("PageSetup/MarginLeft", "x");
        s.setValue("PageSetup/MarginTop", "0.75");
        s.setValue("Settings/MaxHistoryItems", "many");
    }
    {
        Boxes boxes;
        auto w = Start({WriteReport("report.txt", 2)});
        RunLayout(*w);
        ASSERT_EQ(boxes.Texts().size(), 1) << boxes.Texts().join(" | ").toStdString();
        const QString said = boxes.Texts()[0];
        for (const char* key :
             {"MainForm/dxZoom_Text", "PageSetup/MarginLeft", "Settings/MaxHistoryItems"})
            EXPECT_TRUE(said.contains(key)) << said.toStdString();
        EXPECT_FALSE(said.contains("MarginTop")) << "a good value is not named";
        EXPECT_DOUBLE_EQ(w->PagePrinter().MarginLeft(), 0.5);
        EXPECT_DOUBLE_EQ(w->PagePrinter().MarginTop(), 0.75);
        EXPECT_EQ(w->dxMaxHist->value(), 0);
        EXPECT_EQ(w->dxZoom->Text(), "Whole Page");
    }
    // Written whole at close: the next start has nothing to say.
    {
        Boxes boxes;
        Start({WriteReport("report.txt", 2)}).reset();
        EXPECT_EQ(boxes.Texts(), QStringList{});
    }

    const std::string path = User().fileName().toStdString();
    std::string garbage;
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>((i * 7919) % 256);
    { std::ofstream(path, std::ios::binary) << garbage; }
    {
        Boxes boxes;
        auto w = Start({WriteReport("report.txt", 2)});
        RunLayout(*w);
        EXPECT_EQ(boxes.Texts().size(), 1) << boxes.Texts().join(" | ").toStdString();
        EXPECT_DOUBLE_EQ(w->PagePrinter().MarginLeft(), 0.5);
        EXPECT_EQ(w->dxZoom->Text(), "Whole Page");
    }
    EXPECT_EQ(ReadFile(path + ".damaged"), garbage) << "the file is kept aside, not lost";
}

// A home that cannot be written to: the window starts without a history and
// says so once, whichever reports are opened.
TEST_F(DiskFaults, AReadOnlyHomeStartsWithoutHistoryAndSaysSoOnce) {
    for (bool withHistory : {false, true}) {
        SCOPED_TRACE(withHistory ? "a history kept before" : "no history yet");
        const std::string documents = fs::path(HistoryFolder()).parent_path();
        if (withHistory) {
            Start({WriteReport("before.txt", 1)}).reset();
            ASSERT_EQ(HistoryDescriptions().size(), 1u);
            // The same history, on a file system that takes no writes.
            const std::string copy = temp.File("documents-copy");
            fs::copy(documents, copy, fs::copy_options::recursive);
            ASSERT_TRUE(Mount(documents, "size=1m"));
            fs::copy(copy, documents, fs::copy_options::recursive);
            ASSERT_EQ(::mount(nullptr, documents.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr),
                      0);
        } else {
            ASSERT_TRUE(Mount(documents, "size=64k", MS_RDONLY)) << "no right to mount";
        }
        ASSERT_TRUE(Mount(SettingsFolder(), "size=64k", MS_RDONLY));
        QStringList said;
        {
            Boxes boxes;
            auto w = Start({WriteReport("report.txt", 2)});
            RunLayout(*w);
            const std::string next = WriteReport("next.txt", 2);
            OnNextModal<QFileDialog>(
                [&](QFileDialog* d) { PickFile(d, QString::fromStdString(next)); });
            w->actOpen->trigger();
            if (w->LayoutRequested())
                RunLayout(*w);
            said = boxes.Texts();
            w.reset();
        }
        // Said for what it is: no damaged file, a folder that takes no writes.
        ASSERT_EQ(said.size(), 1) << said.join(" | ").toStdString();
        EXPECT_TRUE(said[0].contains("history", Qt::CaseInsensitive)) << said[0].toStdString();
        EXPECT_TRUE(said[0].contains("Read-only file system")) << said[0].toStdString();
        EXPECT_FALSE(said[0].contains("could not be read")) << said[0].toStdString();
        mounts.clear();
    }
}

}  // namespace
}  // namespace cvp::shell::testing
