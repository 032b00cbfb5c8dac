/*
 * Checks that a history file which cannot be read as a history is renamed aside under a ".damaged"
 * name stamped with the clock, reported in one line of OpenNotice, and replaced by a new empty
 * history at the usual path. DamagedHistoryTest builds on HistoryFileTest's temporary folder,
 * path_ and settable clock next_ to make three kinds of unreadable content. Further tests check
 * that an earlier aside file is never overwritten, that a file with no free aside name is left
 * byte for byte as it was, and that a folder in the file's place is moved aside as well.
 */
#include <gtest/gtest.h>

#include "history/EHistory.h"
#include "history/HistoryTestSupport.h"

namespace cvp::history {
namespace {

namespace fs = std::filesystem;

// Files beside the history whose names begin with "PreviewHistory.lmz.damaged".
std::vector<std::string> AsideFiles(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // rfind from position 0 matches only a prefix, so both the plain aside name and its
        // numbered variants are collected.
        if (name.rfind("PreviewHistory.lmz.damaged", 0) == 0)
            names.push_back(name);
    }
    // Sorting puts the plain name before its "-N" variants, which the two-file test relies on to
    // pair each aside file with its contents.
    std::sort(names.begin(), names.end());
    return names;
}

class DamagedHistoryTest : public HistoryFileTest {
protected:
    // A real history of many entries whose pages after the first are overwritten.
    std::string HistoryWithBrokenPages() {
        auto store = NewStore();
        for (int i = 0; i < 40; ++i)
            store->AddToHistory("doc" + std::to_string(i) + ".txt",
                                std::vector<std::string>(50, "line " + std::to_string(i)), 0);
        std::string bytes = test::ReadFile(path_);
        // More than two 4096-byte pages, so the overwrite below leaves the first page and its
        // database header intact and spoils only the pages read later.
        EXPECT_GT(bytes.size(), 8192u);
        for (size_t i = 4096; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 7);
        return bytes;
    }

    // The bytes of a valid database holding an unrelated table; the file is removed so the next
    // case builder and each test case start without it.
    std::string DatabaseOfAnotherProgram() {
        Sql("CREATE TABLE Contacts (Name TEXT)");
        std::string bytes = test::ReadFile(path_);
        fs::remove(path_);
        return bytes;
    }
};

TEST_F(DamagedHistoryTest, UnreadableFileIsKeptAsideAndANewHistoryStarts) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"not a database", std::string("kbmMemTable\0\x01\x02 binary stream", 29)},
        {"a database of another program", DatabaseOfAnotherProgram()},
        {"a history with broken pages", HistoryWithBrokenPages()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from an empty folder, so the previous case's aside file is not
        // counted.
        fs::remove_all(dir_.Path());
        fs::create_directory(dir_.Path());
        dir_.Write("PreviewHistory.lmz", c.bytes);

        // Resetting the clock gives every case the same aside stamp, checked below.
        next_ = 1709647629;
        auto store = NewStore();
        store->OpenHistory();
        EXPECT_NE(store->OpenNotice().find("could not be read"), std::string::npos)
            << store->OpenNotice();
        EXPECT_EQ(store->OpenNotice().find('\n'), std::string::npos);
        EXPECT_TRUE(store->FillHistoryList().empty());

        // The damaged file is kept, byte for byte, under a new name.
        const auto aside = AsideFiles(dir_.Path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(aside[0], "PreviewHistory.lmz.damaged-20240305-140709");
        EXPECT_NE(store->OpenNotice().find(aside[0]), std::string::npos);
        EXPECT_EQ(test::ReadFile(dir_.File(aside[0])), c.bytes);
        // The original name stays free until the next add creates a new file there.
        EXPECT_FALSE(FileExists());

        store->AddToHistory("new.txt", {"new"}, 0);
        const auto items = store->FillHistoryList();
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(store->ReopenHistoryItem(items[0].RecNo), std::vector<std::string>{"new"});
    }
}

TEST_F(DamagedHistoryTest, AnEarlierDamagedFileIsNeverOverwritten) {
    for (const char* bytes : {"first damaged file", "second damaged file"}) {
        next_ = 1709647629;  // both found at the same second
        dir_.Write("PreviewHistory.lmz", bytes);
        auto store = NewStore();
        store->OpenHistory();
        // The second open must move its file aside under a new name instead of onto the first
        // aside file.
        EXPECT_FALSE(FileExists());
    }
    const auto aside = AsideFiles(dir_.Path());
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_EQ(test::ReadFile(dir_.File(aside[0])), "first damaged file");
    EXPECT_EQ(test::ReadFile(dir_.File(aside[1])), "second damaged file");
}

TEST_F(DamagedHistoryTest, AFileThatCannotBeMovedAsideIsLeftAloneForTheSession) {
    const std::string base = path_ + ".damaged-20240305-140709";
    dir_.Write(fs::path(base).filename().string(), "taken");
    // With the plain aside name and "-2" to "-100" all taken, no aside name is free.
    for (int n = 2; n <= 100; ++n)
        dir_.Write(fs::path(base + "-" + std::to_string(n)).filename().string(), "taken");
    dir_.Write("PreviewHistory.lmz", "damaged");

    auto store = NewStore();
    store->OpenHistory();
    EXPECT_NE(store->OpenNotice().find("left as it is"), std::string::npos);
    store->AddToHistory("a.txt", {"a"}, 0);
    // Clear and save would normally remove the history file; here the damaged file must survive
    // them.
    store->ClearHistory();
    store->SaveHistory();
    EXPECT_TRUE(store->FillHistoryList().empty());
    // "1" would be the first number of a fresh history, so nothing added this session was kept.
    EXPECT_THROW((void)store->ReopenHistoryItem("1"), EHistory);
    EXPECT_EQ(test::ReadFile(path_), "damaged");
    EXPECT_EQ(test::ReadFile(base), "taken");
}

TEST_F(DamagedHistoryTest, AFolderInPlaceOfTheFileIsMovedAside) {
    fs::create_directory(path_);
    auto store = NewStore();
    store->OpenHistory();
    EXPECT_FALSE(store->OpenNotice().empty());
    EXPECT_FALSE(fs::exists(path_));
    store->AddToHistory("a.txt", {"a"}, 0);
    EXPECT_EQ(store->FillHistoryList().size(), 1u);
}

}  // namespace
}  // namespace cvp::history
