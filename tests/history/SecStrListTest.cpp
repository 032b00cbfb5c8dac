#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helpers/Judges.h"
#include "helpers/OpenSslJudge.h"
#include "history/Base64.h"
#include "history/EHistory.h"
#include "history/HistoryPassPhrase.h"
#include "history/TSecStrList.h"

namespace cvp::history {
namespace {

using test::OpenSslJudge;

// Lines of every length from 0 to 20 bytes, with tabs and bytes above 127.
std::vector<std::string> JudgedLines() {
    const std::string pool = std::string("Total\t\xE9\xFF\x80 1.234,56 \x01\x7F\xA0\tZ\x9C~x", 20);
    std::vector<std::string> lines;
    for (size_t n = 0; n <= 20; ++n)
        lines.push_back(pool.substr(0, n));
    lines.push_back("\t\t\t");
    lines.push_back(std::string(7, '\xFF'));
    // Longer than the cipher's batches of block encryptions.
    std::string longLine;
    for (int i = 0; i < 2600; ++i)
        longLine += static_cast<char>(i * 131 + i / 256);
    lines.push_back(longLine);
    return lines;
}

TEST(SecStrListTest, MatchesOpenSslForEveryLineLength) {
    if (!OpenSslJudge::Installed())
        CVP_MISSING_JUDGE() << "the openssl command line is not installed";
    const std::vector<std::string> phrases = {DefaultHistoryPassPhrase(), "another phrase \xE4"};
    for (const std::string& phrase : phrases) {
        OpenSslJudge judge(phrase);
        ASSERT_TRUE(judge.Ready()) << judge.Error();
        TSecStrList list(phrase);
        // The whole list at once must agree with the lines one by one.
        TSecStrList all(phrase);
        all.AddStrings(JudgedLines());
        all.EncryptAll();
        size_t index = 0;
        for (const std::string& line : JudgedLines()) {
            SCOPED_TRACE(test::ToHex(line) + " under " + phrase);
            const std::string ours = list.EncryptLine(line);
            EXPECT_EQ(ours, judge.Encrypt(line));
            EXPECT_EQ(all[index++], ours);
            EXPECT_EQ(ours.size(), (line.size() + 2) / 3 * 4);
            EXPECT_EQ(list.DecryptLine(ours), line);
            if (!line.empty()) {
                EXPECT_EQ(judge.Decrypt(ours), line);
            }
        }
    }
}

TEST(SecStrListTest, EncryptAllThenDecryptAllThroughTheTextForm) {
    TSecStrList list(DefaultHistoryPassPhrase());
    const std::vector<std::string> doc = {"Report\t1", "",    "caf\xE9 \xFF\x80", "", "Report\t1",
                                          "\f",        "last"};
    list.AddStrings(doc);
    list.EncryptAll();
    // Equal lines give equal cipher text; empty stays empty; no line breaks inside.
    EXPECT_EQ(list[0], list[4]);
    EXPECT_EQ(list[1], "");
    for (const auto& line : list.Lines())
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);

    TSecStrList other(DefaultHistoryPassPhrase());
    other.SetText(list.Text());
    ASSERT_EQ(other.Count(), doc.size());
    other.DecryptAll();
    EXPECT_EQ(other.Lines(), doc);

    // Another list enciphers the same line the same way.
    EXPECT_EQ(other.EncryptLine("Report\t1"), list[0]);
}

TEST(SecStrListTest, ManyLinesAtOnceMatchTheLinesOneByOne) {
    TSecStrList list(DefaultHistoryPassPhrase());
    for (int i = 0; i < 2500; ++i) {
        std::string line;
        for (int k = 0; k < i % 41; ++k)
            line += static_cast<char>(i * 7 + k * 13);
        list.Add(line);
    }
    const std::vector<std::string> plain = list.Lines();
    list.EncryptAll();
    for (size_t i = 0; i < plain.size(); ++i)
        ASSERT_EQ(list[i], list.EncryptLine(plain[i])) << i;
    list.DecryptAll();
    EXPECT_EQ(list.Lines(), plain);
}

TEST(SecStrListTest, TextFormSplitsAtEveryLineBreakKind) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"\r\n", {""}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\nc", {"a", "b", "c"}},
        {"a\n\r\nb", {"a", "", "b"}},
        {"a\r\r\n", {"a", ""}},
    };
    TSecStrList list("x");
    for (const auto& c : cases) {
        list.SetText(c.text);
        EXPECT_EQ(list.Lines(), c.lines) << test::ToHex(c.text);
    }
    list.SetText("a\rb");
    EXPECT_EQ(list.Text(), "a\r\nb\r\n");
}

TEST(SecStrListTest, LenientBase64Decoding) {
    struct Case {
        const char* text;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"QQ==", "A"},
        {"QUI=", "AB"},
        {"QUJD", "ABC"},
        // A third "=" decides one byte whatever the fourth character is.
        {"QQ=x", "A"},
        // Characters outside the alphabet, "/" and an early "=" all count as 63.
        {"////", "\xFF\xFF\xFF"},
        {"*?!.", "\xFF\xFF\xFF"},
        {"====QQ==", std::string("\xFF\xFF\xFF") + "A"},
        // Bits outside the produced bytes are ignored.
        {"QR==", "A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeBase64Lenient(c.text), c.bytes) << c.text;

    for (const char* bad : {"Q", "QUJDR", "QUJDRE", "QUJDREV"}) {
        try {
            DecodeBase64Lenient(bad);
            ADD_FAILURE() << bad << " was accepted";
        } catch (const EBase64Error& e) {
            EXPECT_STREQ(e.what(), "Base64: Incorrect string format");
        }
    }
}

TEST(SecStrListTest, DecryptAllStopsAtTheFirstMalformedLine) {
    TSecStrList list(DefaultHistoryPassPhrase());
    list.AddStrings({"one", "two", "three"});
    list.EncryptAll();
    const std::string third = list[2];
    list.Lines()[1] = "abcde";
    EXPECT_THROW(list.DecryptAll(), EBase64Error);
    EXPECT_EQ(list[0], "one");
    EXPECT_EQ(list[1], "abcde");
    EXPECT_EQ(list[2], third);
}

}  // namespace
}  // namespace cvp::history
