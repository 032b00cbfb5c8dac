#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "document/DocumentMeasure.h"
#include "document/DocumentReader.h"
#include "helpers/RunProgram.h"

using namespace cvp::document;

namespace {

std::vector<std::string> Lines(const DocumentLines& doc) {
    std::vector<std::string> out;
    for (size_t i = 0; i < doc.Count(); ++i)
        out.emplace_back(doc.Line(i));
    return out;
}

struct SplitCase {
    std::string input;
    std::vector<std::string> lines;
};

}  // namespace

TEST(DocumentParser, SplitsLinesAsTheFileFormatSays) {
    const std::vector<SplitCase> cases = {
        {"", {}},
        {"abc", {"abc"}},
        {"abc\n", {"abc"}},
        {"abc\r\n", {"abc"}},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"a\n\rb", {"a", "", "b"}},  // LF then CR are two line ends
        {"a\r\r\nb", {"a", "", "b"}},
        {"\n", {""}},
        {"\n\n", {"", ""}},
        {"a\0b\nc", {"a"}},  // NUL ends the text
        {std::string("\0abc", 4), {}},
        {"x\fy\n\f\n", {"x\fy", "\f"}},
        // Line ends of every kind mixed, far apart and close together.
        {"long line one\nb\r\nc\rd\n\re\r\n\r\nlast line, no end",
         {"long line one", "b", "c", "d", "", "e", "", "last line, no end"}},
        {"only\rcarriage\rreturns\r", {"only", "carriage", "returns"}},
    };
    for (const auto& c : cases) {
        // The same result whether the bytes come at once or one at a time.
        EXPECT_EQ(Lines(ParseDocument(c.input)), c.lines) << "input: " << c.input;
        DocumentParser parser;
        for (char ch : c.input)
            parser.Feed(std::string_view(&ch, 1));
        EXPECT_EQ(Lines(parser.Finish()), c.lines) << "bytewise input: " << c.input;
        DocumentParser pieces;
        for (size_t at = 0; at < c.input.size(); at += 3)
            pieces.Feed(std::string_view(c.input).substr(at, 3));
        EXPECT_EQ(Lines(pieces.Finish()), c.lines) << "input in threes: " << c.input;
    }
}

TEST(DocumentParser, ChoosesUtf8OnlyWhenTheWholeTextIsValid) {
    EXPECT_EQ(ParseDocument("plain ascii\n").Encoding(), TextEncoding::Utf8);
    EXPECT_EQ(ParseDocument("Gr\xC3\xBC\xC3\x9F"
                            "e\n")
                  .Encoding(),
              TextEncoding::Utf8);
    EXPECT_EQ(ParseDocument("caf\xE9\n").Encoding(), TextEncoding::Windows1252);
    EXPECT_EQ(ParseDocument("cut \xE2\x82").Encoding(), TextEncoding::Windows1252);
    EXPECT_EQ(ParseDocument("overlong \xC0\xAF").Encoding(), TextEncoding::Windows1252);
    EXPECT_EQ(ParseDocument("surrogate \xED\xA0\x80").Encoding(), TextEncoding::Windows1252);
    // Bytes after a NUL do not count.
    EXPECT_EQ(ParseDocument(std::string("ok\0\xFF", 4)).Encoding(), TextEncoding::Utf8);
}

TEST(TextDecoding, DecodesAndCountsCharacters) {
    EXPECT_EQ(DecodeLine("\x80\x81\x9F", TextEncoding::Windows1252), U"\u20AC\u0081\u0178");
    EXPECT_EQ(DecodeLine("\xE2\x82\xAC!", TextEncoding::Utf8), U"\u20AC!");
    EXPECT_EQ(DecodeLine("\xF0\x9F\x98\x80", TextEncoding::Utf8), U"\U0001F600");
    EXPECT_EQ(DecodeLine("\xE2\x82", TextEncoding::Utf8), U"\uFFFD\uFFFD");
    EXPECT_EQ(CharacterCount("\xC3\xBC\xC3\xBC", TextEncoding::Utf8), 2u);
    EXPECT_EQ(CharacterCount("\xC3\xBC\xC3\xBC", TextEncoding::Windows1252), 4u);
    EXPECT_EQ(EncodeText(U"\u20AC\u00E9\u4E00", TextEncoding::Windows1252), "\x80\xE9?");
    EXPECT_EQ(EncodeText(U"\u20AC", TextEncoding::Utf8), "\xE2\x82\xAC");
}

TEST(MeasureDocument, FindsWidestLineAndLongestFormFeedPage) {
    auto doc = ParseDocument("ab\nabcde\nvwxyz\n\fpg2\nx\ny\n\f\nlast\nlast\nlast\nlast\n");
    DocumentMeasure m = MeasureDocument(doc, 200);
    EXPECT_EQ(m.widestIndex, 1u);  // the first of the equally long lines
    EXPECT_EQ(m.widestLength, 5u);
    // Runs: 3 lines before the first form feed, 3 before the second; the
    // form-feed lines and the lines after the last one do not count.
    EXPECT_EQ(m.linesPerPage, 3);
    EXPECT_EQ(MeasureDocument(doc, 2).linesPerPage, 2);
    EXPECT_EQ(MeasureDocument(ParseDocument("a\nb\nc\n"), 200).linesPerPage, 0);
    // Characters, not bytes; a tab counts as one.
    auto utf = ParseDocument("\xC3\xBC\xC3\xBC\xC3\xBC\na\tb\n");
    EXPECT_EQ(MeasureDocument(utf, 200).widestLength, 3u);
    EXPECT_EQ(MeasureDocument(utf, 200).widestIndex, 0u);
}

TEST(ReadDocumentFile, ReportsMissingUnreadableAndFolderClearly) {
    namespace fs = std::filesystem;
    cvp::test::TempFolder temp;
    const fs::path dir = temp.Path();
    EXPECT_THROW(
        {
            try {
                ReadDocumentFile((dir / "missing.txt").string());
            } catch (const EDocumentError& e) {
                EXPECT_STREQ(e.what(), "No such file or directory");
                throw;
            }
        },
        EDocumentError);
    EXPECT_THROW(
        {
            try {
                ReadDocumentFile(dir.string());
            } catch (const EDocumentError& e) {
                EXPECT_STREQ(e.what(), "Is a directory");
                throw;
            }
        },
        EDocumentError);
    fs::path file = dir / "report.txt";
    { std::ofstream(file, std::ios::binary) << "one\r\ntwo\n\fthree"; }
    auto doc = ReadDocumentFile(file.string());
    EXPECT_EQ(Lines(doc), (std::vector<std::string>{"one", "two", "\fthree"}));
    if (::geteuid() != 0) {  // root reads anything
        ::chmod(file.c_str(), 0);
        EXPECT_THROW(ReadDocumentFile(file.string()), EDocumentError);
    }
}

// Regular files only: a pipe no one writes to, or a device, is refused at
// once instead of holding the reader in its open or its first read.
TEST(ReadDocumentFile, RegularOnlyRefusesPipesAndDevicesWithoutWaiting) {
    cvp::test::TempFolder temp;
    const std::string pipe = temp.File("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    temp.Write("-", "a file named dash\n");
    for (const std::string& path : {pipe, std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        try {
            ReadDocumentFile(path, "auto", nullptr, nullptr, DocumentFileKinds::RegularOnly);
            ADD_FAILURE() << "read";
        } catch (const EDocumentError& e) {
            EXPECT_STREQ(e.what(), "not a regular file");
        }
    }
    // "-" names a file here, not standard input.
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(temp.Path());
    EXPECT_EQ(
        Lines(ReadDocumentFile("-", "auto", nullptr, nullptr, DocumentFileKinds::RegularOnly)),
        std::vector<std::string>{"a file named dash"});
    std::filesystem::current_path(before);
}

TEST(ReadDocumentFile, KeepsALongSingleLineWhole) {
    std::string big(10 * 1024 * 1024, 'x');
    auto doc = ParseDocument(big + "\n");
    ASSERT_EQ(doc.Count(), 1u);
    EXPECT_EQ(doc.Line(0).size(), big.size());
}
