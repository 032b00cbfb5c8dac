// Save as PDF from the window: the proposed name, the written file, the
// error message and the question whether to open the file.

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <filesystem>

#include "shell/support/WindowTestSupport.h"

namespace cvp::shell::testing {
namespace {

using SavePdf = WindowTest;

// Answers the save dialog with `target` and returns the name it proposed.
void AnswerSaveDialog(const std::string& target, QString* proposed) {
    OnNextModal<QFileDialog>([=](QFileDialog* d) {
        if (proposed != nullptr && !d->selectedFiles().isEmpty())
            *proposed = d->selectedFiles().front();
        PickFile(d, QString::fromStdString(target));
    });
}

TEST_F(SavePdf, WritesACheckedFileAndRemembersItsName) {
    auto w = Start({WriteReport("daily.txt", 3)});
    RunLayout(*w);
    w->PDFViewAction = 2;
    const std::string out = temp.File("out.pdf");
    QString proposed;
    AnswerSaveDialog(out, &proposed);
    w->actSavePDF->trigger();
    EXPECT_EQ(QFileInfo(proposed).fileName(), "daily.pdf");
    ASSERT_TRUE(std::filesystem::exists(out));
    const auto check = cvp::test::RunProgram({"qpdf", "--check", out});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    EXPECT_EQ(cvp::test::RunProgram({"qpdf", "--show-npages", out}).out, "3\n");
    EXPECT_TRUE(w->actOpen->isEnabled());
    EXPECT_FALSE(w->actFirstPage->isEnabled());

    // The next save proposes the name chosen before, until another document opens.
    AnswerSaveDialog(temp.File("second.pdf"), &proposed);
    w->actSavePDF->trigger();
    EXPECT_EQ(proposed.toStdString(), out);
    const std::string other = WriteReport("weekly.log", 1);
    OnNextModal<QFileDialog>([&](QFileDialog* d) { PickFile(d, QString::fromStdString(other)); });
    w->actOpen->trigger();
    RunLayout(*w);
    AnswerSaveDialog(temp.File("third.pdf"), &proposed);
    w->actSavePDF->trigger();
    EXPECT_EQ(QFileInfo(proposed).fileName(), "weekly.pdf");
}

TEST_F(SavePdf, CancelledDialogWritesNothing) {
    auto w = Start({WriteReport("cancel.txt", 1)});
    RunLayout(*w);
    OnNextModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
    w->actSavePDF->trigger();
    EXPECT_FALSE(std::filesystem::exists(temp.File("cancel.pdf")));
    EXPECT_TRUE(w->actOpen->isEnabled());
    EXPECT_TRUE(w->actSavePDF->isEnabled());
}

TEST_F(SavePdf, AFailedSaveSaysWhyAndAsksNothing) {
    auto w = Start({WriteReport("fail.txt", 1)});
    RunLayout(*w);
    w->PDFViewAction = 1;
    bool opened = false;
    w->OpenPdfFile = [&](const QString&) { opened = true; };
    QString message;
    OnNextModal<QFileDialog>([&](QFileDialog* d) {
        OnNextModal<QMessageBox>([&](QMessageBox* box) {
            message = box->text();
            box->accept();
        });
        // The folder goes after the dialog has accepted the name.
        const std::string folder = temp.File("gone");
        std::filesystem::create_directory(folder);
        PickFile(d, QString::fromStdString(folder + "/x.pdf"));
        std::filesystem::remove_all(folder);
    });
    w->actSavePDF->trigger();
    EXPECT_TRUE(message.startsWith("Save to PDF Error : ")) << message.toStdString();
    EXPECT_GT(message.size(), QString("Save to PDF Error : ").size());
    EXPECT_FALSE(opened);
    EXPECT_TRUE(w->actOpen->isEnabled());
}

TEST_F(SavePdf, ViewerQuestionAndRememberedAnswer) {
    auto w = Start({WriteReport("view.txt", 1)});
    RunLayout(*w);
    QStringList opened;
    w->OpenPdfFile = [&](const QString& path) { opened.append(path); };
    w->actAskView->setChecked(true);

    // Asked; "Always perform this action" with No remembers "do not open".
    w->PDFViewAction = 0;
    AnswerSaveDialog(temp.File("a.pdf"), nullptr);
    // The question waits its turn behind the save dialog.
    bool asked = false;
    OnNextModal<QMessageBox>([&](QMessageBox* box) {
        asked = true;
        box->checkBox()->setChecked(true);
        box->button(QMessageBox::No)->click();
    });
    w->actSavePDF->trigger();
    EXPECT_TRUE(asked);
    EXPECT_EQ(w->PDFViewAction, 2);
    EXPECT_FALSE(w->actAskView->isChecked());
    EXPECT_TRUE(opened.isEmpty());

    // Remembered "no": nothing is asked or opened.
    AnswerSaveDialog(temp.File("b.pdf"), nullptr);
    w->actSavePDF->trigger();
    EXPECT_TRUE(opened.isEmpty());

    // Ask to View PDF's asks again; Yes opens without remembering.
    w->actAskView->trigger();
    EXPECT_TRUE(w->actAskView->isChecked());
    EXPECT_EQ(w->PDFViewAction, 0);
    AnswerSaveDialog(temp.File("c.pdf"), nullptr);
    OnNextModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    w->actSavePDF->trigger();
    EXPECT_EQ(opened, QStringList{QString::fromStdString(temp.File("c.pdf"))});
    EXPECT_EQ(w->PDFViewAction, 0);

    // "Always open": no question.
    w->PDFViewAction = 1;
    AnswerSaveDialog(temp.File("d.pdf"), nullptr);
    w->actSavePDF->trigger();
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.back().toStdString(), temp.File("d.pdf"));
}

}  // namespace
}  // namespace cvp::shell::testing
