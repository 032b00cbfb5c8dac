#include <gtest/gtest.h>
#include <iconv.h>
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

using LineList = std::vector<std::string>;

// The lines of the bytes fed whole and in pieces of one, two and three
// bytes, so that every CR LF is cut somewhere; all must agree.
LineList SplitInPieces(const std::string& input, const std::string& encoding, LoneCr loneCr) {
    const LineList whole = Lines(ParseDocument(input, encoding, loneCr));
    for (size_t size : {1, 2, 3}) {
        DocumentParser parser(encoding, loneCr);
        for (size_t at = 0; at < input.size(); at += size)
            parser.Feed(std::string_view(input).substr(at, size));
        EXPECT_EQ(Lines(parser.Finish()), whole) << "in pieces of " << size;
    }
    return whole;
}

}  // namespace

// A lone CR stays inside the lines of a text that has LFs; in a text without
// LF, and always in the raw reading, it ends a line.
TEST(DocumentParser, SplitsLinesAsTheFileFormatSays) {
    struct Case {
        std::string input;
        LineList insideLf;
        std::optional<LineList> endsLine = std::nullopt;  // when it differs
    };
    const Case cases[] = {
        {"", {}},
        {"abc", {"abc"}},
        {"abc\n", {"abc"}},
        {"abc\r\n", {"abc"}},
        {"\n", {""}},
        {"\n\n", {"", ""}},
        {"a\r\nb\rc\nd", {"a", "b\rc", "d"}, LineList{"a", "b", "c", "d"}},
        {"a\n\rb", {"a", "\rb"}, LineList{"a", "", "b"}},  // LF then CR: two line ends
        {"a\r\r\nb", {"a\r", "b"}, LineList{"a", "", "b"}},
        {"abc\r\r\n", {"abc\r"}, LineList{"abc", ""}},
        {"end\n\r", {"end", "\r"}, LineList{"end", ""}},
        {"12%\r100%\r\ndone\n", {"12%\r100%", "done"}, LineList{"12%", "100%", "done"}},
        // Line ends of every kind mixed, far apart and close together.
        {"long line one\nb\r\nc\rd\n\re\r\n\r\nlast line, no end",
         {"long line one", "b", "c\rd", "\re", "", "last line, no end"},
         LineList{"long line one", "b", "c", "d", "", "e", "", "last line, no end"}},
        // No LF at all: classic Mac text, whose CRs end lines either way.
        {"only\rcarriage\rreturns\r", {"only", "carriage", "returns"}},
        {"mac\r\rtext", {"mac", "", "text"}},
        {"\r", {""}},
        // A NUL ends the text; an LF after it does not count.
        {std::string("a\0b\nc", 5), {"a"}},
        {std::string("\0abc", 4), {}},
        {std::string("a\rb\0\nc", 6), {"a", "b"}},
        {std::string("x\ny\r\0\n", 6), {"x", "y\r"}, LineList{"x", "y"}},
        {"x\fy\n\f\n", {"x\fy", "\f"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.input));
        EXPECT_EQ(SplitInPieces(c.input, "auto", LoneCr::InsideLfLines), c.insideLf);
        EXPECT_EQ(SplitInPieces(c.input, "auto", LoneCr::EndsLine),
                  c.endsLine.value_or(c.insideLf));
    }
}

// Text turned into UTF-8 on the way in (a byte-order mark, a named code page)
// is split by the same rules.
TEST(DocumentParser, ConvertedTextKeepsTheLineEndRules) {
    struct Case {
        const char* name;
        std::string encoding, input;
        LineList insideLf, endsLine;
    };
    const Case cases[] = {
        {"UTF-16 with LFs",
         "auto",
         std::string("\xFF\xFE"
                     "a\0\r\0b\0\r\0\n\0c\0",
                     14),
         {"a\rb", "c"},
         {"a", "b", "c"}},
        {"UTF-16 without LF",
         "auto",
         std::string("\xFE\xFF\0x\0\r\0y\0\r", 10),
         {"x", "y"},
         {"x", "y"}},
        {"code page",
         "CP850",
         "Stra\xE1"
         "e\r*\r\n\x81\n",
         {"Straße\r*", "ü"},
         {"Straße", "*", "ü"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitInPieces(c.input, c.encoding, LoneCr::InsideLfLines), c.insideLf);
        EXPECT_EQ(SplitInPieces(c.input, c.encoding, LoneCr::EndsLine), c.endsLine);
    }
}

// Lines read again keep the CRs they hold, a CR at a line's end too.
TEST(RereadLines, KeepsTheCrsOfTheLines) {
    const DocumentLines first = ParseDocument("a\rb\r\r\nc\r\n");
    ASSERT_EQ(Lines(first), (LineList{"a\rb\r", "c"}));
    EXPECT_EQ(Lines(RereadLines(first, "auto")), Lines(first));
    EXPECT_EQ(Lines(RereadLines(first, "CP850")), Lines(first));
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

namespace {

// Text in one character set as another's, through iconv.
std::string Convert(const std::string& text, const char* from, const char* to) {
    iconv_t cd = ::iconv_open(to, from);
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string out(text.size() * 3, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    EXPECT_NE(::iconv(cd, &in, &inLeft, &outPtr, &outLeft), static_cast<size_t>(-1)) << text;
    ::iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

std::string Encode(const std::string& utf8, const char* encoding) {
    return Convert(utf8, "UTF-8", encoding);
}

// The lines as the reader will show them, in UTF-8.
LineList Shown(const DocumentLines& doc) {
    LineList out;
    for (size_t i = 0; i < doc.Count(); ++i)
        out.push_back(EncodeText(DecodeLine(doc.Line(i), doc.Encoding()), TextEncoding::Utf8));
    return out;
}

}  // namespace

// Not UTF-8: box drawing makes a CP437 form, else the text is Windows-1252,
// whose capital letters share their bytes with the drawing (Ä is ─, É is ╔).
TEST(DocumentParser, ChoosesCp437ForBoxDrawingAndWindows1252ForLetters) {
    struct Case {
        const char* name;
        const char* written;  // the fixture's character set
        std::string text;     // as UTF-8
        const char* chosen;
    };
    const Case cases[] = {
        {"framed form", "CP437",
         "╔════════════╦═══════╗\n║ Zähler     ║ Stand ║\n╟────────────╫───────╢\n"
         "║ Straße 1   ║   42° ║\n╚════════════╩═══════╝\n",
         "CP437"},
        {"two rules", "CP437", "Name        Betrag\n──────────────────\nMüller       12,50\n────\n",
         "CP437"},
        {"one long rule", "CP437", "Summe\n────────\n", "CP437"},
        {"a rule with a corner", "CP437", "└───\n", "CP437"},
        // Rules shorter than three say nothing.
        {"small box", "CP437", "┌──┐\n└──┘\n", "Windows-1252"},
        {"ledger", "WINDOWS-1252",
         "Zählwerk   Gerät     Überweisung\n¿Qué? À bientôt, Élan\nÄÖÜ\nÄÄÄ\nÉÄ ÀÄ ¿Ä\n",
         "Windows-1252"},
        // Two rows of ÄÄÄ among words with umlauts are still letters; with
        // nothing else in the text, they are rules.
        {"ledger with two ÄÄÄ", "WINDOWS-1252", "ÄÄÄ Zählwerk\nÄÄÄ Gerät, Büro, Köln\n",
         "Windows-1252"},
        {"nothing but ÄÄÄ", "WINDOWS-1252", "ÄÄÄ\nÄÄÄ\n", "CP437"},
        // ° and µ beside letters look like Windows-1252 letters (ø, æ); the
        // sides of the table outweigh them.
        {"table with sides", "CP437", "│ 20°C │ 5µs │\n│ 30°C │ 9µs │\n────────────────\n",
         "CP437"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = Encode(c.text, c.written);
        const std::string shown = Convert(bytes, c.chosen, "UTF-8");
        LineList expected;
        for (size_t at = 0, end; at < shown.size(); at = end + 1)
            expected.push_back(shown.substr(at, (end = shown.find('\n', at)) - at));
        for (size_t piece : {bytes.size(), size_t(1), size_t(5)}) {
            DocumentParser parser;
            for (size_t at = 0; at < bytes.size(); at += piece)
                parser.Feed(std::string_view(bytes).substr(at, piece));
            EXPECT_EQ(Shown(parser.Finish()), expected) << "in pieces of " << piece;
            EXPECT_EQ(parser.EncodingName(), c.chosen);
        }
    }
    // Valid UTF-8 stays UTF-8, box drawing or not.
    DocumentParser utf8;
    utf8.Feed("┌───┐\n│ Ä │\n└───┘\n");
    EXPECT_EQ(Shown(utf8.Finish()), (LineList{"┌───┐", "│ Ä │", "└───┘"}));
    EXPECT_EQ(utf8.EncodingName(), "UTF-8");
}

// A name given is used as given, and told back as given.
TEST(DocumentParser, TellsTheCharacterSetItReadIn) {
    const std::string form = Encode("╔═══╗\n╚═══╝\n", "CP437");
    struct Case {
        std::string encoding, bytes, name;
        TextEncoding held;
    };
    const Case cases[] = {
        {"windows-1252", form, "windows-1252", TextEncoding::Windows1252},
        {"cp437", form, "cp437", TextEncoding::Utf8},
        {"auto", form, "CP437", TextEncoding::Utf8},
        {"UTF8", "caf\xC3\xA9", "UTF8", TextEncoding::Utf8},
        {"", "caf\xE9", "Windows-1252", TextEncoding::Windows1252},
        {"auto", "", "UTF-8", TextEncoding::Utf8},
        {"auto", std::string("\xFE\xFF\0A", 4), "UTF-16BE", TextEncoding::Utf8},
        {"auto",
         std::string("\xFF\xFE"
                     "A\0",
                     4),
         "UTF-16LE", TextEncoding::Utf8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding + " " + c.name);
        DocumentParser parser(c.encoding);
        parser.Feed(c.bytes);
        EXPECT_EQ(parser.Finish().Encoding(), c.held);
        EXPECT_EQ(parser.EncodingName(), c.name);
    }
    cvp::test::TempFolder temp;
    DocumentReadNotes notes;
    const DocumentLines lines = ReadDocumentFile(temp.Write("form.txt", form), "auto", &notes);
    EXPECT_EQ(notes.encoding, "CP437");
    EXPECT_EQ(Lines(lines), (LineList{"╔═══╗", "╚═══╝"}));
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

TEST(MeasureDocument, InStretchesSideBySideAsInOne) {
    struct Case {
        const char* name;
        std::string text;
        ReadingSettings reading;
    };
    ReadingSettings asa;
    asa.asa = true;
    ReadingSettings keepBlanks;
    keepBlanks.keepBlankPages = true;
    std::string formFeeds, carriage, styled;
    for (int i = 0; i < 40; ++i) {
        formFeeds +=
            (i % 7 == 3 ? "\f" : "") + std::string(static_cast<size_t>(i % 11), 'x') + "\n";
        // Overprinted lines read on into the next stretch wherever it starts.
        carriage += std::string(i % 5 == 0   ? "1"
                                : i % 3 == 0 ? "0"
                                             : "+") +
                    "line " + std::to_string(i) + "\n";
        // A style left on from one line to the next.
        styled += (i % 6 == 0   ? "\x1B[1mon "
                   : i % 6 == 4 ? "\x1B[0moff "
                                : "") +
                  std::string(static_cast<size_t>(i % 9), 'y') + "\n";
    }
    const Case cases[] = {
        {"form feeds", formFeeds, {}},
        {"form feed first, blank page last", "\fa\nbb\n\fccc\n\f\n\n" + formFeeds + "\f\n\n", {}},
        {"blank pages kept", "\fa\n" + formFeeds + "\f\n\n", keepBlanks},
        {"carriage control", carriage, asa},
        {"styles across lines", styled, {}},
        {"one line", "only\n", {}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        const DocumentLines doc = ParseDocument(c.text);
        SetMeasureStretches(1);
        const DocumentMeasure one = MeasureDocument(doc, 200, c.reading);
        for (const size_t stretches : {2, 3, 4, 7, 13}) {
            SCOPED_TRACE(std::string(c.name) + " in stretches: " + std::to_string(stretches));
            SetMeasureStretches(stretches);
            const DocumentMeasure m = MeasureDocument(doc, 200, c.reading);
            EXPECT_EQ(m.widestIndex, one.widestIndex);
            EXPECT_EQ(m.widestLength, one.widestLength);
            EXPECT_EQ(m.widestText, one.widestText);
            EXPECT_EQ(m.linesPerPage, one.linesPerPage);
            EXPECT_EQ(m.longestPage, one.longestPage);
            EXPECT_EQ(m.longestPageLines, one.longestPageLines);
            EXPECT_EQ(m.linesBetweenBreaks, one.linesBetweenBreaks);
        }
    }
    SetMeasureStretches(0);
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
