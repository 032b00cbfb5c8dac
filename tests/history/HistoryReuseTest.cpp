// A document the history holds already is kept once: a later add of the same
// lines moves that entry to the top under the new description.

#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "history/HistoryTestSupport.h"
#include "history/THistoryWriter.h"

namespace cvp::history {
namespace {

using Lines = std::vector<std::string>;

// Lines enough that a second stored copy would show in the file's size.
Lines LargeReport() {
    Lines lines;
    for (int i = 0; i < 20000; ++i)
        lines.push_back("line " + std::to_string(i) + std::string(i % 97, 'x') + "\xE9");
    return lines;
}

int64_t Count(const std::string& path, const std::string& table) {
    sqlite3* db = nullptr;
    int64_t count = -1;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        const std::string sql = "SELECT count(*) FROM " + table;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr) == SQLITE_OK &&
            sqlite3_step(q) == SQLITE_ROW)
            count = sqlite3_column_int64(q, 0);
        sqlite3_finalize(q);
    }
    sqlite3_close(db);
    return count;
}

TEST_F(HistoryFileTest, TheSameLinesAgainReuseTheirEntryAtTheTop) {
    const Lines large = LargeReport();
    auto store = NewStore();
    store->AddToHistory("/r/large.txt", large, 0);
    const auto size = std::filesystem::file_size(path_);
    store->AddToHistory("/r/other.txt", {"other"}, 0);
    store->AddToHistory("/r/copy of large.txt", large, 0);
    EXPECT_LT(std::filesystem::file_size(path_), size + 16384) << "no second copy";

    auto items = store->FillHistoryList();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Descr, "[2024-03-05 14:07:11] copy of large.txt");
    EXPECT_EQ(items[1].Descr, "[2024-03-05 14:07:10] other.txt");
    EXPECT_EQ(store->ReopenHistoryItem(items[0].RecNo), large);
    EXPECT_EQ(Count(path_, "History"), 2);

    // Lines that differ however little are other documents.
    const Lines near[] = {{"a", "b"}, {"ab"}, {"a", "b", ""}, {"a", "B"}, {"b", "a"}};
    for (const Lines& lines : near)
        store->AddToHistory("/r/near.txt", lines, 0);
    EXPECT_EQ(store->FillHistoryList().size(), 7u);
    // An entry reused once is found again, and a new session lists as this one.
    store->AddToHistory("/r/large again.txt", large, 0);
    store->AddToHistory("/r/ab.txt", {"a", "b"}, 0);
    items = NewStore()->FillHistoryList();
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[0].Descr, "[2024-03-05 14:07:18] ab.txt");
    EXPECT_EQ(items[1].Descr, "[2024-03-05 14:07:17] large again.txt");
    EXPECT_EQ(store->ReopenHistoryItem(items[0].RecNo), (Lines{"a", "b"}));

    // Text enciphered under another pass phrase is not this store's to show.
    THistoryStore other(path_, "another phrase", Clock());
    other.AddToHistory("/r/ab.txt", {"a", "b"}, 0);
    EXPECT_EQ(store->FillHistoryList().size(), 8u);
}

TEST_F(HistoryFileTest, AReusedEntryCountsAsNewestForTheLimit) {
    auto store = NewStore();
    store->AddToHistory("x.txt", {"x"}, 2);
    store->AddToHistory("y.txt", {"y"}, 2);
    store->AddToHistory("x again.txt", {"x"}, 2);
    store->AddToHistory("z.txt", {"z"}, 2);
    EXPECT_EQ(Descriptions(store->FillHistoryList()),
              (std::vector<std::string>{"[2024-03-05 14:07:12] z.txt",
                                        "[2024-03-05 14:07:11] x again.txt"}));
    // Deleting an entry takes what it had beside it along.
    store->DeleteHistoryItem(store->FillHistoryList()[1].RecNo);
    store->AddToHistory("x once more.txt", {"x"}, 0);
    EXPECT_EQ(store->FillHistoryList().size(), 2u);
    EXPECT_EQ(Count(path_, "History"), 2);
    EXPECT_EQ(Count(path_, "HistoryDigest"), 2);
}

TEST_F(HistoryFileTest, AnOldFileOpensAndItsNewEntriesAreKeptOnce) {
    // A file as earlier versions wrote it: the History table alone.
    NewStore()->AddToHistory("/r/old.txt", {"same"}, 0);
    Sql("DROP TRIGGER HistoryDigestGoes; DROP TABLE HistoryDigest");

    auto store = NewStore();
    store->OpenHistory();
    EXPECT_EQ(store->OpenNotice(), "");
    ASSERT_EQ(Descriptions(store->FillHistoryList()),
              std::vector<std::string>{"[2024-03-05 14:07:09] old.txt"});
    // The old entry has no digest to be found by: a new one is written, and
    // from then on kept once.
    store->AddToHistory("/r/new.txt", {"same"}, 0);
    store->AddToHistory("/r/newer.txt", {"same"}, 0);
    const auto items = store->FillHistoryList();
    EXPECT_EQ(Descriptions(items), (std::vector<std::string>{"[2024-03-05 14:07:11] newer.txt",
                                                             "[2024-03-05 14:07:09] old.txt"}));
    EXPECT_EQ(store->ReopenHistoryItem(items[1].RecNo), Lines{"same"});
    EXPECT_EQ(Count(path_, "History"), 2);
}

TEST_F(HistoryFileTest, TheWriterGivesTheEntryItReused) {
    const Lines large = LargeReport();
    std::mutex mutex;
    std::map<uint64_t, std::optional<std::string>> finished;
    uint64_t first = 0;
    uint64_t second = 0;
    uint64_t other = 0;
    {
        THistoryWriter writer(
            path_, "", [&](uint64_t id, std::optional<std::string> recNo, const std::string&) {
                std::lock_guard lock(mutex);
                finished[id] = std::move(recNo);
            });
        auto write = [&](const std::string& name, std::time_t when, const Lines* lines) {
            THistoryWrite w;
            w.documentPath = name;
            w.when = when;
            w.count = lines->size();
            w.line = [lines](size_t i) { return std::string_view((*lines)[i]); };
            return w;
        };
        const Lines small = {"small"};
        first = writer.Queue(write("large.txt", 1709647700, &large));
        other = writer.Queue(write("small.txt", 1709647701, &small));
        second = writer.Queue(write("large copy.txt", 1709647702, &large));
        writer.Wait();
    }
    ASSERT_EQ(finished.size(), 3u);
    ASSERT_TRUE(finished[first] && finished[second] && finished[other]);
    EXPECT_EQ(*finished[second], *finished[first]);
    const auto items = NewStore()->FillHistoryList();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].RecNo, *finished[first]);
    EXPECT_EQ(items[0].Descr, "[2024-03-05 14:08:22] large copy.txt");
    EXPECT_EQ(items[1].RecNo, *finished[other]);
    EXPECT_EQ(Count(path_, "History"), 2);
}

}  // namespace
}  // namespace cvp::history
