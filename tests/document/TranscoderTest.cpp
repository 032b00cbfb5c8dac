// Reports in other character sets: read through iconv into UTF-8 lines.

#include <gtest/gtest.h>

#include "document/DocumentReader.h"
#include "document/Transcoder.h"

using namespace cvp::document;

namespace {

std::vector<std::string> Lines(const DocumentLines& doc) {
    std::vector<std::string> out;
    for (size_t i = 0; i < doc.Count(); ++i)
        out.emplace_back(doc.Line(i));
    return out;
}

// Feeds the bytes one at a time, so that every sequence is cut somewhere.
DocumentLines ParseByteByByte(const std::string& bytes, const std::string& encoding,
                              size_t* replaced = nullptr) {
    DocumentParser parser(encoding);
    for (char c : bytes)
        parser.Feed(std::string_view(&c, 1));
    DocumentLines lines = parser.Finish();
    if (replaced)
        *replaced = parser.Replaced();
    return lines;
}

TEST(Transcoder, CodePagesBecomeUtf8LinesInWholeAndInPieces) {
    struct Case {
        std::string encoding;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"cp437", "\xDA\xC4\xBF\r\n\xB3\x41\xB3\r\n\xC0\xC4\xD9", {"┌─┐", "│A│", "└─┘"}},
        {"CP850", "Gr\x81\xE1\x65\n\x9B\n", {"Grüße", "ø"}},
        {"koi8-r", "\xF0\xD2\xC9\xD7\xC5\xD4\r\f\xED\xC9\xD2", {"Привет", "\fМир"}},
        {"iso-8859-2", "\xA3\xF3\x64\xBC", {"Łódź"}},
        // Two bytes a character, a NUL byte in every other place: the text
        // goes on until a NUL character.
        {"UTF-16LE", std::string("A\0\r\0\n\0\x14\x04\0\0Z\0", 12), {"A", "Д"}},
        {"utf-8", "caf\xC3\xA9\n", {"caf\xC3\xA9"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        const DocumentLines whole = ParseDocument(c.bytes, c.encoding);
        EXPECT_EQ(Lines(whole), c.lines);
        EXPECT_EQ(whole.Encoding(), TextEncoding::Utf8);
        EXPECT_EQ(Lines(ParseByteByByte(c.bytes, c.encoding)), c.lines);
    }
    // Windows-1252 named is Windows-1252 even for bytes that are valid UTF-8.
    const DocumentLines forced = ParseDocument("caf\xC3\xA9", "Windows-1252");
    EXPECT_EQ(forced.Encoding(), TextEncoding::Windows1252);
    EXPECT_EQ(Lines(forced), std::vector<std::string>{"caf\xC3\xA9"});
}

TEST(Transcoder, BytesThatDoNotConvertAreReplacedAndCounted) {
    size_t replaced = 0;
    // 0x80 is no ASCII; a UTF-16 text cut after one byte of its last character.
    EXPECT_EQ(Lines(ParseByteByByte("a\x80"
                                    "b\x81\n",
                                    "ascii", &replaced)),
              std::vector<std::string>{"a\xEF\xBF\xBD"
                                       "b\xEF\xBF\xBD"});
    EXPECT_EQ(replaced, 2u);
    EXPECT_EQ(Lines(ParseByteByByte(std::string("A\0B", 3), "UTF-16LE", &replaced)),
              std::vector<std::string>{"A\xEF\xBF\xBD"});
    EXPECT_EQ(replaced, 1u);
}

TEST(DocumentParser, TellsWhereANulCutTheTextOff) {
    const std::string longLine(40000, 'x');  // past any conversion buffer
    struct Case {
        const char* name;
        std::string encoding, bytes;
        uint64_t offset;
    } cases[] = {
        {"plain", "auto", std::string("ab\ncd\0ef", 8), 5},
        {"first byte", "auto", std::string("\0ab", 3), 0},
        {"long line", "auto", longLine + std::string("\0z", 2), 40000},
        {"code page", "cp437", longLine + std::string("\xB3\0z", 3), 40001},
        {"UTF-16 named", "UTF-16LE", std::string("A\0\x14\x04\0\0Z\0", 8), 4},
        {"UTF-16 by its mark", "auto",
         std::string("\xFF\xFE"
                     "A\0\x14\x04\0\0Z\0",
                     10),
         6},
        {"UTF-16 big-endian", "auto", std::string("\xFE\xFF\0A\0\0\0Z", 8), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentParser whole(c.encoding);
        whole.Feed(c.bytes);
        whole.Finish();
        EXPECT_EQ(whole.NulOffset(), c.offset);
        DocumentParser pieces(c.encoding);
        for (char ch : c.bytes)
            pieces.Feed(std::string_view(&ch, 1));
        pieces.Finish();
        EXPECT_EQ(pieces.NulOffset(), c.offset);
    }
    DocumentParser none("auto");
    none.Feed("no NUL\n");
    none.Finish();
    EXPECT_FALSE(none.NulOffset());
}

TEST(DocumentParser, ReadsAUtf16TextByItsByteOrderMark) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
        bool utf16;
    } cases[] = {
        {"little-endian",
         std::string("\xFF\xFE"
                     "A\0\r\0\n\0\x14\x04",
                     10),
         {"A", "Д"},
         true},
        {"big-endian", std::string("\xFE\xFF\0A\0\n\x04\x14", 8), {"A", "Д"}, true},
        {"mark alone", "\xFF\xFE", {}, true},
        {"no mark: two FF", "\xFF\xFF", {"\xFF\xFF"}, false},
        {"no mark: one byte", "\xFF", {"\xFF"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentParser whole("auto");
        whole.Feed(c.bytes);
        const DocumentLines lines = whole.Finish();
        EXPECT_EQ(Lines(lines), c.lines);
        EXPECT_EQ(whole.Utf16(), c.utf16);
        if (c.utf16) {
            EXPECT_EQ(lines.Encoding(), TextEncoding::Utf8);
        }
        EXPECT_EQ(Lines(ParseByteByByte(c.bytes, "auto")), c.lines);
    }
}

TEST(Transcoder, NamesAreCheckedAgainstIconv) {
    for (const char* known : {"auto", "", "AUTO", "utf-8", "UTF8", "windows-1252", "cp1252",
                              "cp437", "KOI8-R", "ISO-8859-2"})
        EXPECT_TRUE(EncodingKnown(known)) << known;
    for (const char* unknown : {"bogus", "cp437//IGNORE", "../../etc/passwd"})
        EXPECT_FALSE(EncodingKnown(unknown)) << unknown;
    EXPECT_THROW(DocumentParser("bogus"), EUnknownEncoding);
}

TEST(Transcoder, StoredLinesAreReadAgainInAnotherEncoding) {
    const DocumentLines raw = ParseDocument("\xDA\xBF\n\xC0\xD9\n");
    EXPECT_EQ(raw.Encoding(), TextEncoding::Windows1252);
    EXPECT_EQ(Lines(RereadLines(raw, "cp437")), (std::vector<std::string>{"┌┐", "└┘"}));
    EXPECT_EQ(RereadLines(raw, "auto").Encoding(), TextEncoding::Windows1252);
}

}  // namespace
