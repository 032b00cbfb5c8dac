// Entries written a batch at a time, on the writer's thread or in a process
// that dies halfway: the file holds a whole entry or none.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>
#include <map>

#include "history/HistoryTestSupport.h"
#include "history/THistoryWriter.h"

namespace cvp::history {
namespace {

const std::vector<std::string> kSmall = {"first", "", "Caf\xE9 \x80", "\f last"};

// Lines long enough that one entry spans many batches and many database pages.
std::vector<std::string> LargeReport(size_t count) {
    std::vector<std::string> lines;
    lines.reserve(count);
    for (size_t i = 0; i < count; ++i)
        lines.push_back("line " + std::to_string(i) + std::string(i % 97, 'x') + "\xE9");
    return lines;
}

std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &q, nullptr) == SQLITE_OK &&
            sqlite3_step(q) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
        sqlite3_finalize(q);
    }
    sqlite3_close(db);
    return result;
}

TEST_F(HistoryFileTest, ABatchedEntryReadsBackLikeAWholeOne) {
    const auto large = LargeReport(20000);
    auto store = NewStore();
    store->AddToHistory("small.txt", kSmall, 0);
    const auto recNo = store->AddToHistory(
        "large.txt", large.size(), [&](size_t i) { return std::string_view(large[i]); }, 0,
        1709647700);
    ASSERT_TRUE(recNo.has_value());
    const auto items = store->FillHistoryList();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].RecNo, *recNo);
    EXPECT_EQ(items[0].Descr, "[2024-03-05 14:08:20] large.txt");
    EXPECT_EQ(store->ReopenHistoryItem(items[0].RecNo), large);
    EXPECT_EQ(store->ReopenHistoryItem(items[1].RecNo), kSmall);

    // Called off between two batches: no entry, and the next one is fine.
    // (Other lines: the same ones would only be found, not written.)
    auto changed = large;
    changed.back() += "!";
    size_t calls = 0;
    EXPECT_FALSE(store
                     ->AddToHistory(
                         "off.txt", changed.size(),
                         [&](size_t i) {
                             ++calls;
                             return std::string_view(changed[i]);
                         },
                         0, 1709647700, [&] { return calls > large.size() + 5000; })
                     .has_value());
    EXPECT_EQ(store->FillHistoryList().size(), 2u);
    EXPECT_EQ(IntegrityCheck(path_), "ok");
}

TEST_F(HistoryFileTest, AProcessKilledWhileWritingLeavesTheFileWithoutItsEntry) {
    NewStore()->AddToHistory("kept.txt", kSmall, 0);
    const auto large = LargeReport(200000);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        THistoryStore store(path_);
        size_t calls = 0;
        // The lines are visited once to size the entry, then to write it:
        // halfway through the writing the parent is told and the child waits
        // for its end.
        store.AddToHistory(
            "big.txt", large.size(),
            [&](size_t i) {
                if (++calls == large.size() + large.size() / 2) {
                    const char c = 1;
                    (void)!write(ready[1], &c, 1);
                    for (;;)
                        pause();
                }
                return std::string_view(large[i]);
            },
            0, 1709647700);
        _exit(0);
    }
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    auto store = NewStore();
    store->OpenHistory();
    EXPECT_EQ(store->OpenNotice(), "") << "the file must open as it is";
    auto items = store->FillHistoryList();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(items[0].Descr.ends_with("] kept.txt"));
    EXPECT_EQ(store->ReopenHistoryItem(items[0].RecNo), kSmall);
    EXPECT_EQ(IntegrityCheck(path_), "ok");
    store->AddToHistory("next.txt", {"next"}, 0);
    EXPECT_EQ(store->FillHistoryList().size(), 2u);
}

TEST_F(HistoryFileTest, TheWriterWritesInTurnAndCallsOffWhatItIsTold) {
    std::mutex mutex;
    std::map<uint64_t, std::optional<std::string>> finished;
    std::promise<void> writing, release;
    std::shared_future<void> released = release.get_future().share();
    bool toldWriting = false;
    {
        THistoryWriter writer(
            path_, "", [&](uint64_t id, std::optional<std::string> recNo, const std::string&) {
                std::lock_guard lock(mutex);
                finished[id] = std::move(recNo);
            });
        auto write = [&](const std::string& name, const std::vector<std::string>* lines) {
            THistoryWrite w;
            w.documentPath = name;
            w.when = 1709647700;
            w.count = lines->size();
            w.line = [lines](size_t i) { return std::string_view((*lines)[i]); };
            return w;
        };
        const uint64_t a = writer.Queue(write("a.txt", &kSmall));
        // Other lines: the same ones would be kept once.
        const std::vector<std::string> other = {"other"};
        const uint64_t b = writer.Queue(write("b.txt", &other));
        writer.Wait();
        EXPECT_TRUE(writer.Idle());

        // One write held up in its lines, one queued behind it: both are
        // called off, the running one rolled back.
        THistoryWrite held = write("held.txt", &kSmall);
        held.line = [&](size_t i) {
            if (!toldWriting) {
                toldWriting = true;
                writing.set_value();
                released.wait();
            }
            return std::string_view(kSmall[i]);
        };
        const uint64_t c = writer.Queue(std::move(held));
        writing.get_future().wait();
        const uint64_t d = writer.Queue(write("d.txt", &kSmall));
        writer.Cancel(d);
        writer.Cancel(c);
        release.set_value();
        writer.Wait();

        std::lock_guard lock(mutex);
        ASSERT_EQ(finished.size(), 4u);
        ASSERT_TRUE(finished[a] && finished[b]);
        EXPECT_FALSE(finished[c]);
        EXPECT_FALSE(finished[d]);
        auto store = NewStore();
        const auto items = store->FillHistoryList();
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0].RecNo, *finished[b]);
        EXPECT_EQ(items[1].RecNo, *finished[a]);
        EXPECT_EQ(store->ReopenHistoryItem(*finished[a]), kSmall);
    }
}

}  // namespace
}  // namespace cvp::history
