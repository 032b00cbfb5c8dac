/*
 * Checks the written file with tools outside the store: the sqlite3 command line must list each
 * record number with its description and pass an integrity check, and the openssl command line,
 * through OpenSslJudge and the default pass phrase, must decipher every stored line back to the
 * document's text. The test is marked as missing its judge when either tool is not installed.
 */
#include <gtest/gtest.h>

#include "helpers/Judges.h"
#include "helpers/OpenSslJudge.h"
#include "history/HistoryTestSupport.h"
#include "history/TSecStrList.h"

namespace cvp::history {
namespace {

std::string FromHex(const std::string& hex) {
    std::string bytes;
    // Reads pairs of hex digits and ignores a last unpaired character, so Query's trailing newline
    // is dropped: "4142\n" gives "AB".
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// What the sqlite3 command line prints for a query on the file.
std::string Query(const std::string& path, const std::string& sql) {
    const test::ProgramResult r = test::RunProgram({"sqlite3", "-batch", path, sql});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
}

TEST_F(HistoryFileTest, OtherToolsReadTheFileAndDecipherItsText) {
    if (test::RunProgram({"sqlite3", "-version"}).exitCode != 0)
        CVP_MISSING_JUDGE() << "the sqlite3 command line is not installed";
    if (!test::OpenSslJudge::Installed())
        CVP_MISSING_JUDGE() << "the openssl command line is not installed";

    const std::vector<std::string> doc = {"Invoice\t42", "", "Gr\xFC\xDF\x65 \x80", "end"};
    auto store = NewStore();
    store->AddToHistory("/home/u/old.txt", {"old"}, 0);
    store->AddToHistory("/home/u/invoice.txt", doc, 0);

    const auto items = store->FillHistoryList();
    ASSERT_EQ(items.size(), 2u);
    // The list is newest first, so items[1] holds the lower RECNO and comes first in ascending
    // order.
    EXPECT_EQ(Query(path_, "SELECT RECNO, DESCR FROM History ORDER BY RECNO"),
              items[1].RecNo + "|[2024-03-05 14:07:09] old.txt\n" + items[0].RecNo +
                  "|[2024-03-05 14:07:10] invoice.txt\n");
    EXPECT_EQ(Query(path_, "PRAGMA integrity_check"), "ok\n");

    const std::string data =
        FromHex(Query(path_, "SELECT hex(DATA) FROM History WHERE DESCR LIKE '%invoice.txt'"));
    TSecStrList stored("");
    stored.SetText(data);
    EXPECT_EQ(stored.Text(), data) << "every line ends with CR LF";
    ASSERT_EQ(stored.Count(), doc.size());
    test::OpenSslJudge judge(DefaultHistoryPassPhrase());
    ASSERT_TRUE(judge.Ready()) << judge.Error();
    for (size_t i = 0; i < doc.size(); ++i) {
        // An empty line is stored empty, not enciphered.
        if (doc[i].empty()) {
            EXPECT_EQ(stored[i], "");
        } else {
            EXPECT_EQ(judge.Decrypt(stored[i]), doc[i]);
        }
    }
}

}  // namespace
}  // namespace cvp::history
