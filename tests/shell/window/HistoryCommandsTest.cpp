// The history list in the window: entries across two starts, reopening a
// stored copy, deleting and clearing with their questions, the size limit.

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSpinBox>
#include <filesystem>

#include "history/THistoryStore.h"
#include "shell/bars/TBarCombo.h"
#include "shell/support/WindowTestSupport.h"
#include "support/MessageText.h"

namespace cvp::shell::testing {
namespace {

using History = WindowTest;

void Answer(QMessageBox::StandardButton button, QString* question) {
    OnNextModal<QMessageBox>([=](QMessageBox* box) {
        if (question != nullptr)
            *question = box->text();
        box->button(button)->click();
    });
}

TEST_F(History, EntriesAcrossTwoStartsAndReopening) {
    const std::string a = temp.Write("a.txt", "alpha 1\nalpha 2\n");
    const std::string b = temp.Write("b.txt", "beta\n");
    Start({a}).reset();
    ASSERT_TRUE(std::filesystem::exists(TestHistoryPath()));

    auto w = Start({b});
    ASSERT_EQ(w->dxHistory->count(), 2);
    EXPECT_TRUE(w->dxHistory->itemText(0).endsWith("] b.txt"));
    EXPECT_TRUE(w->dxHistory->itemText(1).endsWith("] a.txt"));
    EXPECT_EQ(w->dxHistory->currentIndex(), 0);
    RunLayout(*w);

    // The stored copy is shown even after the file changed.
    temp.Write("a.txt", "changed\n");
    w->dxHistory->SetItemIndex(1);
    ASSERT_TRUE(w->LayoutRequested());
    ASSERT_EQ(w->DocumentLines->Count(), 2u);
    EXPECT_EQ(w->DocumentLines->Line(1), "alpha 2");
    EXPECT_EQ(w->DocumentPath, b);
    RunLayout(*w);
    EXPECT_EQ(w->dxHistory->count(), 2);
}

TEST_F(History, ANewEntryIsListedAtOnceAndOpensBeforeAndAfterItsWrite) {
    std::string text;
    for (int i = 0; i < 30000; ++i)
        text += "entry " + std::to_string(i) + " \xE9\xE8 ledger line\r\n";
    const std::string older = temp.Write("older.txt", "older\n");
    const std::string big = temp.Write("big.txt", text);
    Start({older}).reset();

    auto w = Start({big});
    ASSERT_EQ(w->dxHistory->count(), 2);
    EXPECT_TRUE(w->dxHistory->itemText(0).endsWith("] big.txt"));
    EXPECT_EQ(w->dxHistory->currentIndex(), 0);
    // Opened again while its write may still run: the text is the file's.
    w->ReplaceDocumentLines(cvp::document::DocumentLines());
    w->ReopenHistoryItem();
    ASSERT_EQ(w->DocumentLines->Count(), 30000u);
    EXPECT_EQ(w->DocumentLines->Line(0), "entry 0 \xE9\xE8 ledger line");
    w->dxHistory->SetItemIndex(1);
    EXPECT_EQ(w->DocumentLines->Line(0), "older");
    w->dxHistory->SetItemIndex(0);
    ASSERT_EQ(w->DocumentLines->Count(), 30000u);
    EXPECT_EQ(w->DocumentLines->Line(29999), "entry 29999 \xE9\xE8 ledger line");
    RunLayout(*w);

    // Once written it comes back from the file, in this window and the next.
    w->WaitForHistoryWrites();
    w->dxHistory->SetItemIndex(1);
    w->dxHistory->SetItemIndex(0);
    ASSERT_EQ(w->DocumentLines->Count(), 30000u);
    EXPECT_EQ(w->DocumentLines->Line(12345), "entry 12345 \xE9\xE8 ledger line");
    w.reset();
    cvp::history::THistoryStore store(TestHistoryPath());
    store.OpenHistory();
    const auto items = store.FillHistoryList();
    ASSERT_EQ(items.size(), 2u);
    const auto lines = store.ReopenHistoryItem(items[0].RecNo);
    ASSERT_TRUE(lines.has_value());
    ASSERT_EQ(lines->size(), 30000u);
    EXPECT_EQ((*lines)[7], "entry 7 \xE9\xE8 ledger line");
}

TEST_F(History, TheSameReportOpenedAgainIsKeptOnceAndListedFirst) {
    const std::string a = temp.Write("a.txt", "alpha 1\nalpha 2\n");
    const std::string b = temp.Write("b.txt", "beta\n");
    Start({a}).reset();
    Start({b}).reset();
    const auto sizeBefore = std::filesystem::file_size(TestHistoryPath());

    auto w = Start({a});
    w->WaitForHistoryWrites();
    ASSERT_EQ(w->dxHistory->count(), 2);
    EXPECT_TRUE(w->dxHistory->itemText(0).endsWith("] a.txt"));
    EXPECT_TRUE(w->dxHistory->itemText(1).endsWith("] b.txt"));
    EXPECT_EQ(w->dxHistory->currentIndex(), 0);
    w->dxHistory->SetItemIndex(1);
    w->dxHistory->SetItemIndex(0);
    ASSERT_EQ(w->DocumentLines->Count(), 2u);
    EXPECT_EQ(w->DocumentLines->Line(1), "alpha 2");
    w.reset();
    cvp::history::THistoryStore store(TestHistoryPath());
    store.OpenHistory();
    EXPECT_EQ(store.FillHistoryList().size(), 2u);
    EXPECT_LE(std::filesystem::file_size(TestHistoryPath()), sizeBefore);
}

// The Edit menu's copy of the list and the bar list mark one entry, whichever
// was used, also after an entry came in and when two entries read alike.
TEST_F(History, TheEditMenuCopyMarksTheBarListsEntry) {
    std::filesystem::create_directories(std::filesystem::path(TestHistoryPath()).parent_path());
    {
        cvp::history::THistoryStore store(TestHistoryPath(),
                                          cvp::history::DefaultHistoryPassPhrase(),
                                          [] { return std::time_t(1700000000); });
        store.OpenHistory();
        store.AddToHistory("/reports/one/x.txt", std::vector<std::string>{"first"}, 0);
        store.AddToHistory("/reports/two/x.txt", std::vector<std::string>{"second"}, 0);
        store.SaveHistory();
    }
    auto w = Start({temp.Write("c.txt", "c\n")});
    RunLayout(*w);
    ASSERT_EQ(w->dxHistory->count(), 3);
    ASSERT_EQ(w->dxHistory->itemText(1), w->dxHistory->itemText(2));
    QMenu* edit = w->menuBar()->findChild<QMenu*>("mnuEdit");
    ASSERT_NE(edit, nullptr);
    auto* copy = edit->findChild<QComboBox*>("dxHistory_copy");
    ASSERT_NE(copy, nullptr);
    auto shown = [&] {
        edit->popup(QPoint(0, 0));
        const int marked = copy->currentIndex();
        edit->hide();
        return marked;
    };
    EXPECT_EQ(shown(), 0);

    // Picked in the copy: the bar list marks that entry, not its look-alike.
    edit->popup(QPoint(0, 0));
    copy->setCurrentIndex(2);
    emit copy->activated(2);
    edit->hide();
    EXPECT_EQ(w->dxHistory->currentIndex(), 2);
    EXPECT_EQ(w->DocumentLines->Line(0), "first");
    RunLayout(*w);

    // Picked in the bar list.
    w->dxHistory->SetItemIndex(1);
    EXPECT_EQ(shown(), 1);
    RunLayout(*w);

    // A report opened puts its entry on top and marks it.
    const std::string d = temp.Write("d.txt", "d\n");
    OnNextModal<QFileDialog>(
        [&](QFileDialog* dialog) { PickFile(dialog, QString::fromStdString(d)); });
    w->actOpen->trigger();
    ASSERT_EQ(w->dxHistory->count(), 4);
    EXPECT_EQ(w->dxHistory->currentIndex(), 0);
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(copy->currentText(), w->dxHistory->itemText(0));
}

TEST_F(History, DeleteAndClearAskFirst) {
    const std::string a = temp.Write("a.txt", "a\n");
    Start({a}).reset();
    Start({temp.Write("a.txt", "a 2\n")}).reset();
    auto w = Start({temp.Write("a.txt", "a 3\n")});
    ASSERT_EQ(w->dxHistory->count(), 3);

    QString question;
    const QString top = w->dxHistory->itemText(0);
    Answer(QMessageBox::No, &question);
    w->actDelHist->trigger();
    EXPECT_EQ(question, "Delete: \"" + top + "\"?");
    EXPECT_EQ(w->dxHistory->count(), 3);
    Answer(QMessageBox::Yes, nullptr);
    w->actDelHist->trigger();
    EXPECT_EQ(w->dxHistory->count(), 2);

    // An entry whose record went meanwhile (another instance deleted it).
    w->dxHistory->SetItemIndex(0);
    RunLayout(*w);
    {
        cvp::history::THistoryStore other(TestHistoryPath());
        other.OpenHistory();
        other.DeleteHistoryItem(w->dxHistory->itemData(1).toString().toStdString());
    }
    QString message;
    Answer(QMessageBox::Ok, &message);
    w->dxHistory->SetItemIndex(1);
    EXPECT_EQ(message, "History Item Not Found");
    EXPECT_FALSE(w->LayoutRequested());

    Answer(QMessageBox::No, &question);
    w->actClearHist->trigger();
    EXPECT_EQ(question, "Delete Entire History List?");
    EXPECT_EQ(w->dxHistory->count(), 2);
    Answer(QMessageBox::Yes, nullptr);
    w->actClearHist->trigger();
    EXPECT_EQ(w->dxHistory->count(), 0);
    w.reset();
    EXPECT_FALSE(std::filesystem::exists(TestHistoryPath()));
}

TEST_F(History, MaxHistoryItemsDropsTheOldest) {
    auto w = Start({temp.Write("1.txt", "1\n")});
    w->dxMaxHist->setValue(2);
    for (const char* name : {"2.txt", "3.txt"}) {
        const std::string path = temp.Write(name, "x\n");
        OnNextModal<QFileDialog>(
            [&](QFileDialog* d) { PickFile(d, QString::fromStdString(path)); });
        w->actOpen->trigger();
        RunLayout(*w);
    }
    ASSERT_EQ(w->dxHistory->count(), 2);
    EXPECT_TRUE(w->dxHistory->itemText(0).endsWith("] 3.txt"));
    EXPECT_TRUE(w->dxHistory->itemText(1).endsWith("] 2.txt"));
}

TEST_F(History, TheDeleteQuestionShowsAMarkupNameAsItIs) {
    auto w = Start({temp.Write("<b>bold.txt", "x\n")});
    QString question;
    Qt::TextFormat format = Qt::AutoText;
    OnNextModal<QMessageBox>([&](QMessageBox* box) {
        question = box->text();
        format = box->textFormat();
        box->button(QMessageBox::No)->click();
    });
    w->actDelHist->trigger();
    EXPECT_TRUE(question.endsWith("] <b>bold.txt\"?")) << question.toStdString();
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(w->dxHistory->count(), 1);
}

// A history that cannot be written is said once, not at every document, and
// again only after a write has worked in between.
TEST_F(History, AFailedWriteIsSaidOnce) {
    auto w = Start({temp.Write("1.txt", "1\n")});
    ASSERT_EQ(w->dxHistory->count(), 1);
    // The first report's entry is still being written: breaking the file
    // under that write would make its failure the one said.
    w->WaitForHistoryWrites();
    std::vector<std::string> said;
    const auto windowSink =
        cvp::support::SetMessageSink([&](const std::string& text) { said.push_back(text); });
    auto open = [&](const std::string& name) {
        const std::string path = temp.Write(name, "x\n");
        OnNextModal<QFileDialog>(
            [&](QFileDialog* d) { PickFile(d, QString::fromStdString(path)); });
        w->actOpen->trigger();
        EXPECT_EQ(w->DocumentPath, path);
        EXPECT_EQ(w->DocumentLines->Count(), 1u);
        // The entry is written in the background; its outcome is said after.
        w->WaitForHistoryWrites();
    };
    // A folder where the file was: no one, root included, can write it as a file.
    auto breakFile = [] {
        std::filesystem::remove(TestHistoryPath());
        std::filesystem::create_directory(TestHistoryPath());
    };
    const std::string failure = "The history could not be written: History file: Is a directory";

    breakFile();
    open("2.txt");
    open("3.txt");
    EXPECT_EQ(said, std::vector<std::string>{failure});

    std::filesystem::remove(TestHistoryPath());
    open("4.txt");
    EXPECT_EQ(HistoryDescriptions().size(), 1u);
    breakFile();
    open("5.txt");
    EXPECT_EQ(said, (std::vector<std::string>{failure, failure}));

    // Clearing is a write too.
    std::filesystem::remove(TestHistoryPath());
    open("6.txt");
    breakFile();
    OnNextModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    w->actClearHist->trigger();
    EXPECT_EQ(said.size(), 3u);
    cvp::support::SetMessageSink(windowSink);
    w.reset();
    std::filesystem::remove(TestHistoryPath());
}

}  // namespace
}  // namespace cvp::shell::testing
