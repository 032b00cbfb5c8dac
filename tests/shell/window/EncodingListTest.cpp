// The encoding list: a report from another system read again in the
// character set the user chooses or types.

#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <filesystem>

#include "shell/bars/TBarCombo.h"
#include "shell/preview/TPreviewPanel.h"
#include "shell/support/WindowTestSupport.h"

namespace cvp::shell::testing {
namespace {

using EncodingList = WindowTest;

QString CopiedText(TfrmPreview& w) {
    w.actCopyAll->trigger();
    return QApplication::clipboard()->text();
}

TEST_F(EncodingList, ChosenOrTypedEncodingReadsTheReportAgainAndLaysItOut) {
    // A CP437 form and a KOI8-R line, neither valid UTF-8.
    const std::string form = temp.Write("form.txt", "\xDA\xC4\xBF\r\n\xC0\xC4\xD9\r\n");
    auto w = Start({form});
    RunLayout(*w);
    EXPECT_EQ(w->dxEncoding->Text(), "auto");
    EXPECT_EQ(CopiedText(*w), QString::fromUtf8("\xC3\x9A\xC3\x84\xC2\xBF\n"
                                                "\xC3\x80\xC3\x84\xC3\x99\n"));  // Windows-1252

    w->dxEncoding->SetText("cp437");
    EXPECT_TRUE(w->LayoutRequested());
    RunLayout(*w);
    EXPECT_EQ(CopiedText(*w), QString::fromUtf8("┌─┐\n└─┘\n"));
    EXPECT_EQ(w->PagePrinter().PageCount(), 1);

    // Typed: the "-" is the field's, not the Zoom Out key's.
    const int zoom = w->previewPanel->ZoomPercent();
    QLineEdit* edit = w->dxEncoding->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "koi8-r");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(w->previewPanel->ZoomPercent(), zoom);
    EXPECT_EQ(w->DocumentEncoding, "koi8-r");
    EXPECT_TRUE(w->LayoutRequested());
    RunLayout(*w);
    EXPECT_EQ(CopiedText(*w), QString::fromUtf8("зд©\nюды\n"));

    // An unknown name says so and keeps the text shown.
    QString message;
    OnNextModal<QMessageBox>([&](QMessageBox* box) {
        message = box->text();
        box->accept();
    });
    edit->selectAll();
    QTest::keyClicks(edit, "no-such-set");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(message.startsWith("unknown encoding \"no-such-set\"")) << message.toStdString();
    EXPECT_EQ(w->dxEncoding->Text(), "koi8-r");
    EXPECT_FALSE(w->LayoutRequested());
    EXPECT_EQ(CopiedText(*w), QString::fromUtf8("зд©\nюды\n"));
}

TEST_F(EncodingList, HistoryEntriesKeepTheirEncodingForTheRun) {
    const std::string form = temp.Write("form.txt", "\xDA\xBF\r\n");
    const std::string plain = WriteReport("plain.txt", 1, 1);
    auto w = Start({form});
    w->dxEncoding->SetText("cp437");
    RunLayout(*w);

    OnNextModal<QFileDialog>([&](QFileDialog* d) { PickFile(d, QString::fromStdString(plain)); });
    w->actOpen->trigger();
    RunLayout(*w);
    EXPECT_EQ(w->dxEncoding->Text(), "auto");  // a new report starts automatic
    ASSERT_EQ(w->dxHistory->count(), 2);

    // The form's entry (the older one) comes back in CP437, from the stored copy.
    std::filesystem::remove(form);
    w->dxHistory->SetItemIndex(1);
    RunLayout(*w);
    EXPECT_EQ(w->dxEncoding->Text(), "cp437");
    EXPECT_EQ(CopiedText(*w), QString::fromUtf8("┌┐\n"));
}

}  // namespace
}  // namespace cvp::shell::testing
