// Where Open and Save as PDF start: beside the report, whatever folder the
// program was started from.

#include <unistd.h>

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <filesystem>

#include "shell/settings/DialogFolders.h"
#include "shell/support/WindowTestSupport.h"

namespace cvp::shell::testing {
namespace {

using DialogFolders = WindowTest;

QString Canonical(const QString& path) {
    return QFileInfo(path).canonicalFilePath();
}

// Answers the next file dialog with `target` (cancels when empty) and keeps
// the folder it started in and the file it proposed.
void Answer(const std::string& target, QString* folder, QString* proposed = nullptr) {
    OnNextModal<QFileDialog>([=](QFileDialog* d) {
        *folder = Canonical(d->directory().absolutePath());
        if (proposed != nullptr && !d->selectedFiles().isEmpty())
            *proposed = d->selectedFiles().front();
        if (target.empty())
            d->reject();
        else
            PickFile(d, QString::fromStdString(target));
    });
}

// Started from "/", the dialogs still start beside the report.
struct InRootFolder {
    std::filesystem::path before = std::filesystem::current_path();
    InRootFolder() { std::filesystem::current_path("/"); }
    ~InRootFolder() { std::filesystem::current_path(before); }
};

TEST_F(DialogFolders, OpenAndSaveStartBesideTheReport) {
    InRootFolder root;
    std::filesystem::create_directories(temp.File("reports"));
    std::filesystem::create_directories(temp.File("pdfs"));
    const std::string report = WriteReport("reports/five.txt", 2);
    auto w = Start({report});
    RunLayout(*w);
    w->PDFViewAction = 2;
    const QString reports = Canonical(QString::fromStdString(temp.File("reports")));

    QString folder;
    Answer("", &folder);
    w->actOpen->trigger();
    EXPECT_EQ(folder, reports);

    QString proposed;
    Answer(temp.File("pdfs/five.pdf"), &folder, &proposed);
    w->actSavePDF->trigger();
    EXPECT_EQ(folder, reports);
    EXPECT_EQ(Canonical(QFileInfo(proposed).absolutePath()), reports);
    EXPECT_EQ(QFileInfo(proposed).fileName(), "five.pdf");
    ASSERT_TRUE(std::filesystem::exists(temp.File("pdfs/five.pdf")));

    // The folder a save succeeded in is proposed next, also for another report.
    const QString pdfs = Canonical(QString::fromStdString(temp.File("pdfs")));
    Answer("", &folder, &proposed);
    w->actSavePDF->trigger();
    EXPECT_EQ(folder, pdfs);
    const std::string other = WriteReport("reports/six.txt", 1);
    OnNextModal<QFileDialog>([&](QFileDialog* d) { PickFile(d, QString::fromStdString(other)); });
    w->actOpen->trigger();
    RunLayout(*w);
    Answer("", &folder, &proposed);
    w->actSavePDF->trigger();
    EXPECT_EQ(folder, pdfs);
    EXPECT_EQ(QFileInfo(proposed).fileName(), "six.pdf");

    // A save that fails does not make its folder the next proposal.
    if (::geteuid() != 0) {
        std::filesystem::create_directories(temp.File("locked"));
        std::filesystem::permissions(temp.File("locked"), std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::owner_exec);
        OnNextModal<QMessageBox>([](QMessageBox* box) { box->accept(); });
        Answer(temp.File("locked/six.pdf"), &folder);
        w->actSavePDF->trigger();
        Answer("", &folder);
        w->actSavePDF->trigger();
        EXPECT_EQ(folder, pdfs);
        std::filesystem::permissions(temp.File("locked"), std::filesystem::perms::owner_all);
    }
    // A folder that is no folder (a file stands in the way) fails for root too.
    OnNextModal<QMessageBox>([](QMessageBox* box) { box->accept(); });
    Answer(report + "/six.pdf", &folder);
    w->actSavePDF->trigger();
    Answer("", &folder);
    w->actSavePDF->trigger();
    EXPECT_EQ(folder, pdfs);
}

TEST(DialogFolderRules, OpenDialogFolder) {
    cvp::test::TempFolder temp;
    std::filesystem::create_directories(temp.File("sub"));
    const QString documents = DocumentsFolder();
    struct Case {
        std::string path;
        QString folder;
    };
    const QString base = QString::fromStdString(temp.Path());
    for (const Case& c : {Case{"", documents}, Case{temp.File("sub"), base + "/sub"},
                          Case{temp.File("sub/missing.txt"), base + "/sub"},
                          Case{temp.File("gone/missing.txt"), documents},
                          Case{temp.Write("sub/here.txt", "x"), base + "/sub"}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Canonical(OpenDialogFolder(c.path)), Canonical(c.folder));
    }
    EXPECT_EQ(Canonical(DocumentsFolder()),
              Canonical(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
}

}  // namespace
}  // namespace cvp::shell::testing
