#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "history/EHistory.h"
#include "history/HistoryTestSupport.h"

namespace cvp::history {
namespace {

// Adds "<who>-NNN.txt" for NNN = 100 .. 100+count-1 and deletes each again
// right after adding it, all but the last; the history file therefore comes
// and goes while another instance works on it. Returns false on any failure,
// an entry that cannot be found after its own addition included.
bool AddAndDeleteOwnEntries(THistoryStore& store, const std::string& who, int count) {
    try {
        for (int i = 0; i < count; ++i) {
            const std::string name = who + "-" + std::to_string(100 + i) + ".txt";
            store.AddToHistory("/docs/" + name, {name, "\tline 2"}, 0);
            if (i == count - 1)
                continue;
            std::string recNo;
            for (const auto& item : store.FillHistoryList())
                if (item.Descr.size() >= name.size() &&
                    item.Descr.compare(item.Descr.size() - name.size(), name.size(), name) == 0)
                    recNo = item.RecNo;
            if (recNo.empty())
                return false;
            store.DeleteHistoryItem(recNo);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The names of the entries kept, sorted, each checked to reopen to its own text.
std::vector<std::string> KeptNames(THistoryStore& store) {
    std::vector<std::string> names;
    for (const auto& item : store.FillHistoryList()) {
        const std::string name = item.Descr.substr(item.Descr.find("] ") + 2);
        EXPECT_EQ(store.ReopenHistoryItem(item.RecNo),
                  (std::vector<std::string>{name, "\tline 2"}));
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> ExpectedNames(const std::vector<std::string>& whos, int count) {
    std::vector<std::string> names;
    for (const auto& who : whos)
        names.push_back(who + "-" + std::to_string(99 + count) + ".txt");
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(HistoryFileTest, TwoStoresOnOneFileSeeEachOthersChanges) {
    auto a = NewStore();
    auto b = NewStore();
    a->OpenHistory();
    b->OpenHistory();
    a->AddToHistory("from-a.txt", {"a"}, 0);
    b->AddToHistory("from-b.txt", {"b"}, 0);
    EXPECT_EQ(Descriptions(a->FillHistoryList()),
              (std::vector<std::string>{"[2024-03-05 14:07:10] from-b.txt",
                                        "[2024-03-05 14:07:09] from-a.txt"}));
    const auto listedByA = a->FillHistoryList();
    b->DeleteHistoryItem(listedByA[1].RecNo);
    EXPECT_THROW((void)a->ReopenHistoryItem(listedByA[1].RecNo), EHistory);
    EXPECT_EQ(a->FillHistoryList().size(), 1u);

    // One instance emptying the history does not take the other's next entry,
    // and the new file's entry does not answer to a number still listed.
    a->ClearHistory();
    b->AddToHistory("again-b.txt", {"b2"}, 0);
    a->SaveHistory();
    const auto listedByB = b->FillHistoryList();
    EXPECT_EQ(Descriptions(listedByB),
              std::vector<std::string>{"[2024-03-05 14:07:11] again-b.txt"});
    for (const auto& stale : listedByA)
        EXPECT_THROW((void)a->ReopenHistoryItem(stale.RecNo), EHistory) << stale.Descr;

    const std::vector<std::string> whos = {"a", "b"};
    ASSERT_TRUE(AddAndDeleteOwnEntries(*a, "a", 6));
    ASSERT_TRUE(AddAndDeleteOwnEntries(*b, "b", 6));
    b->DeleteHistoryItem(listedByB[0].RecNo);
    EXPECT_EQ(KeptNames(*a), ExpectedNames(whos, 6));
}

TEST_F(HistoryFileTest, TwoProcessesAddingAndDeletingAtOnceLoseNothing) {
    constexpr int kCount = 40;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        THistoryStore store(path_);
        store.OpenHistory();
        // Ends without SaveHistory or destructors, as a killed process would.
        _exit(AddAndDeleteOwnEntries(store, "child", kCount) ? 0 : 1);
    }
    THistoryStore store(path_);
    store.OpenHistory();
    const bool parentOk = AddAndDeleteOwnEntries(store, "parent", kCount);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(parentOk);
    EXPECT_EQ(KeptNames(store), ExpectedNames({"child", "parent"}, kCount));
}

}  // namespace
}  // namespace cvp::history
