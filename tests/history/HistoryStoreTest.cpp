/*
 * Tests THistoryStore against a real file in HistoryFileTest's folder, whose clock advances one
 * second with each add. The tests cover a first start that writes a private file and reads it
 * back, newest-first order under the maxItems limit, descriptions cut to 254 bytes in local time,
 * delete and clear removing the file with its last entry, stored text that does not decipher, the
 * history path under HOME, and the up-front size check Fits. Record numbers are handled only as
 * the strings FillHistoryList returns.
 */
#include <gtest/gtest.h>

#include "history/EHistory.h"
#include "history/HistoryTestSupport.h"

namespace cvp::history {
namespace {

// Tabs, an empty line, high bytes, a form feed and leading spaces, all of which must come back
// unchanged.
const std::vector<std::string> kReport = {"Monthly report\t2024", "", "Caf\xE9 \x80\xFF", "\f",
                                          "  total 1.234,56"};

// Passes only when the action throws EHistoryItemNotFound with exactly this message; another
// exception type escapes and fails the test.
void ExpectNotFound(const std::function<void()>& action) {
    try {
        action();
        ADD_FAILURE() << "no error";
    } catch (const EHistoryItemNotFound& e) {
        EXPECT_STREQ(e.what(), "History Item Not Found");
    }
}

TEST_F(HistoryFileTest, FirstStartAddsOnePrivateEntryThatReopens) {
    auto store = NewStore();
    store->OpenHistory();
    EXPECT_EQ(store->OpenNotice(), "");
    EXPECT_TRUE(store->FillHistoryList().empty());
    EXPECT_FALSE(FileExists()) << "an empty history needs no file";

    store->AddToHistory("", kReport, 0);
    EXPECT_FALSE(FileExists()) << "a document without a path is not kept";

    store->AddToHistory("/srv/reports/report.txt", kReport, 0);
    ASSERT_TRUE(FileExists());
    struct stat st {};
    ASSERT_EQ(stat(path_.c_str(), &st), 0);
    // The file is created readable and writable by its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const auto items = store->FillHistoryList();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].Descr, "[2024-03-05 14:07:09] report.txt");
    const auto lines = store->ReopenHistoryItem(items[0].RecNo);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, kReport);

    // An empty document and a document of one empty line stay distinct.
    store->AddToHistory("empty.txt", {}, 0);
    store->AddToHistory("blank.txt", {""}, 0);
    const auto all = store->FillHistoryList();
    ASSERT_EQ(all.size(), 3u);
    // The list is newest first, so all[1] is empty.txt and all[0] is blank.txt.
    EXPECT_EQ(store->ReopenHistoryItem(all[1].RecNo), std::vector<std::string>{});
    EXPECT_EQ(store->ReopenHistoryItem(all[0].RecNo), std::vector<std::string>{""});

    // A new session reads what the previous one wrote.
    store->SaveHistory();
    auto next = NewStore();
    next->OpenHistory();
    EXPECT_EQ(next->OpenNotice(), "");
    EXPECT_EQ(next->FillHistoryList().size(), 3u);
}

TEST_F(HistoryFileTest, NewestFirstAndTheMaxItemsLimit) {
    struct Case {
        int maxItems;
        std::vector<std::string> expected;
    };
    // A limit of 0 or -1 keeps every entry, 3 keeps the three newest and 1 keeps only the newest.
    const std::vector<Case> cases = {
        {3,
         {"[2024-03-05 14:07:12] d.txt", "[2024-03-05 14:07:11] same.txt",
          "[2024-03-05 14:07:10] same.txt"}},
        {0,
         {"[2024-03-05 14:07:12] d.txt", "[2024-03-05 14:07:11] same.txt",
          "[2024-03-05 14:07:10] same.txt", "[2024-03-05 14:07:09] a.txt"}},
        {-1,
         {"[2024-03-05 14:07:12] d.txt", "[2024-03-05 14:07:11] same.txt",
          "[2024-03-05 14:07:10] same.txt", "[2024-03-05 14:07:09] a.txt"}},
        {1, {"[2024-03-05 14:07:12] d.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxItems);
        // Removing the file and resetting the clock give every case the same stamps.
        std::filesystem::remove(path_);
        next_ = 1709647629;
        auto store = NewStore();
        store->OpenHistory();
        // The same file loaded twice, changed in between, gives two entries.
        int version = 0;
        for (const char* doc : {"/x/a.txt", "/x/same.txt", "/x/same.txt", "/x/d.txt"})
            store->AddToHistory(doc, {doc, std::to_string(++version)}, c.maxItems);
        const auto items = store->FillHistoryList();
        EXPECT_EQ(Descriptions(items), c.expected);
        for (size_t i = 1; i < items.size(); ++i)
            EXPECT_GT(std::stoll(items[i - 1].RecNo), std::stoll(items[i].RecNo));
        EXPECT_EQ(store->ReopenHistoryItem(items.front().RecNo),
                  (std::vector<std::string>{"/x/d.txt", "4"}));
    }
}

TEST_F(HistoryFileTest, DescriptionIsCutTo254Bytes) {
    const std::string stamp = "[2024-03-05 14:07:09] ";
    const std::string ascii(300, 'n');
    // A two-byte UTF-8 character that would straddle the cut is dropped whole.
    const std::string utf8 = std::string(231, 'u') + "\xC3\xA9\xC3\xA9";
    // Bytes that are not UTF-8 are cut exactly at 254.
    const std::string latin = std::string(231, 'l') + "\xE9\xE9\xE9";
    struct Case {
        std::string name;
        std::string expected;
    };
    // The stamp takes 22 bytes, leaving 232 for the name: 300 'n' bytes are cut to 232; 231 'u'
    // bytes leave one byte, too few for a two-byte character, so both are dropped; 231 'l' bytes
    // plus one single high byte fill the 232 exactly.
    const std::vector<Case> cases = {
        {ascii, (stamp + ascii).substr(0, 254)},
        {utf8, stamp + std::string(231, 'u')},
        {latin, stamp + std::string(231, 'l') + "\xE9"},
        {"short.txt", stamp + "short.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HistoryDescription("/dir/" + c.name, 1709647629), c.expected) << c.name;

    // The time is local time.
    setenv("TZ", "XYZ-2", 1);
    tzset();
    EXPECT_EQ(HistoryDescription("short.txt", 1709647629), "[2024-03-05 16:07:09] short.txt");
    setenv("TZ", "UTC", 1);
    tzset();

    auto store = NewStore();
    store->AddToHistory("/dir/" + ascii, {"x"}, 0);
    EXPECT_EQ(store->FillHistoryList().at(0).Descr, cases[0].expected);
}

TEST_F(HistoryFileTest, DeleteAndClearRemoveTheFileWithTheLastEntry) {
    auto store = NewStore();
    store->OpenHistory();
    store->AddToHistory("one.txt", {"1"}, 0);
    store->AddToHistory("two.txt", {"2"}, 0);
    auto items = store->FillHistoryList();
    ASSERT_EQ(items.size(), 2u);

    // Unknown numbers, a non-numeric "1x" and an empty string all raise the not-found error.
    ExpectNotFound([&] { store->DeleteHistoryItem("99"); });
    ExpectNotFound([&] { store->DeleteHistoryItem("1x"); });
    ExpectNotFound([&] { (void)store->ReopenHistoryItem("99"); });
    ExpectNotFound([&] { (void)store->ReopenHistoryItem(""); });

    store->DeleteHistoryItem(items[0].RecNo);
    EXPECT_EQ(Descriptions(store->FillHistoryList()), std::vector<std::string>{items[1].Descr});
    ExpectNotFound([&] { (void)store->ReopenHistoryItem(items[0].RecNo); });
    EXPECT_TRUE(FileExists());
    store->DeleteHistoryItem(items[1].RecNo);
    EXPECT_FALSE(FileExists());
    EXPECT_TRUE(store->FillHistoryList().empty());

    store->AddToHistory("three.txt", {"3"}, 0);
    store->AddToHistory("four.txt", {"4"}, 0);
    store->ClearHistory();
    EXPECT_FALSE(FileExists());
    EXPECT_TRUE(store->FillHistoryList().empty());
    // Clearing an already empty history and saving it create no file.
    store->ClearHistory();
    store->SaveHistory();
    EXPECT_FALSE(FileExists());

    // A file left without entries (say by an interrupted first start) goes at save.
    dir_.Write("PreviewHistory.lmz", "");
    store->OpenHistory();
    EXPECT_EQ(store->OpenNotice(), "");
    store->SaveHistory();
    EXPECT_FALSE(FileExists());
}

TEST_F(HistoryFileTest, StoredTextThatDoesNotDecipherReportsFailure) {
    auto store = NewStore();
    store->AddToHistory("good.txt", {"fine"}, 0);
    store->AddToHistory("bad.txt", {"a", "b"}, 0);
    // The second line is not a whole number of Base64 groups.
    Sql("UPDATE History SET DATA = 'QQ==' || char(13, 10) || 'QUJDR' || char(13, 10) "
        "WHERE DESCR LIKE '%bad.txt'");
    const auto items = store->FillHistoryList();
    EXPECT_EQ(store->ReopenHistoryItem(items[0].RecNo), std::nullopt);
    EXPECT_EQ(store->ReopenHistoryItem(items[1].RecNo), std::vector<std::string>{"fine"});
}

TEST_F(HistoryFileTest, HistoryPathIsInTheDocumentsFolder) {
    const std::string home = dir_.File("home");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    // The path is built from HOME, and the folder is created if it is missing.
    const std::string path = THistoryStore::HistoryPath();
    EXPECT_EQ(path, home + "/Documents/Corvane/PreviewHistory.lmz");
    EXPECT_TRUE(std::filesystem::is_directory(home + "/Documents/Corvane"));
}

}  // namespace
}  // namespace cvp::history

// The database takes no value above a billion bytes: a report whose entry
// would be larger is refused up front, not after its text was enciphered.
TEST(HistoryEntrySize, ReportsTooLargeForAnEntryAreKnownBeforehand) {
    // A single line is refused somewhere between 740 and 760 million bytes, well under the
    // billion-byte limit, so Fits counts what storing adds to the text; 200 million lines with
    // only 1,000 bytes fail because each line costs at least its line end.
    struct Case {
        uint64_t bytes, lines;
        bool fits;
    };
    const Case cases[] = {
        {0, 0, true},
        {700'000'000, 1'000'000, true},
        {740'000'000, 1, true},
        {760'000'000, 1, false},
        {1'430'166'666, 10'000'000, false},  // ten million ledger lines
        {1'000, 200'000'000, false},         // empty lines cost their line ends
    };
    for (const Case& c : cases)
        EXPECT_EQ(cvp::history::THistoryStore::Fits(c.bytes, c.lines), c.fits)
            << c.bytes << " bytes in " << c.lines << " lines";
}
