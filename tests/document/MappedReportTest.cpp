// A large report is mapped instead of copied: it must read exactly as the
// copy would, fall back to the copy where the text needs changing, and
// survive its file being cut short while shown.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "document/DocumentReader.h"
#include "document/MappedReport.h"

using namespace cvp::document;

namespace {

// saved is initialised before the constructor body runs, so it holds the threshold in force before
// the constructor sets it to 0. At 0 even the empty file takes the mapped path. The destructor
// restores the threshold, so later tests see it unchanged.
struct MapEverything {
    size_t saved = MapReportsFrom();
    MapEverything() { SetMapReportsFrom(0); }
    ~MapEverything() { SetMapReportsFrom(saved); }
};

std::string WriteFile(const std::string& name, const std::string& bytes) {
    // The process id in the name keeps test processes that run at the same time from sharing a
    // file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("cvp-mapped-" + std::to_string(::getpid()) + "-" + name);
    // Binary mode writes \r\n and NUL bytes exactly as given.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

struct ReadInParts {
    // The destructor sets the count back to 0, the same value the loop uses for its first pass.
    explicit ReadInParts(size_t parts) { SetMapReportParts(parts); }
    ~ReadInParts() { SetMapReportParts(0); }
};

std::string Repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

}  // namespace

TEST(MappedReport, ReadsAsTheCopyDoes) {
    MapEverything mapping;
    struct Case {
        const char* name;
        std::string bytes;
        bool mapped;
    };
    // Characters of every length, so that the cuts between the parts read
    // side by side fall inside them.
    const std::string mixed = Repeated(
        "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"
        "ab\n",
        41);
    // mapped is false where the bytes must be changed to be read (cp437, lines ending in a lone
    // \r, UTF-16), so the copy is used instead of the map.
    const Case cases[] = {
        {"characters of every length", mixed, true},
        {"broken sequence late", mixed + "\xE2\x82x\n" + mixed, true},
        {"stray continuation late", mixed + "\x80\x80\x80\x80\x80" + mixed, true},
        {"nul late", mixed + std::string(1, '\0') + "\nnot shown\n", true},
        {"windows-1252 late", Repeated("plain line\n", 60) + "caf\xE9\n", true},
        {"lines cut only late", Repeated("x", 500) + "\n" + Repeated("y", 3), true},
        {"lf lines", "one\ntwo\n\nfour\n", true},
        {"crlf lines", "one\r\ntwo\r\n", true},
        {"no last line end", "one\ntwo", true},
        {"lone cr inside lines", "over\rstrike\nnext\r\r\n", true},
        {"cr at the very end", "one\ntwo\r", true},
        {"nul ends the text", std::string("one\ntw\0o\nthree\n", 15), true},
        {"windows-1252", "caf\xE9\nna\xEFve\n", true},
        {"utf-8 mark stays", "\xEF\xBB\xBFmarked\n", true},
        {"empty", "", true},
        {"form feeds", "a\n\fb\n", true},
        {"cp437 box drawing", "\xC9\xCD\xCD\xCD\xCD\xBB\n\xBA ok \xBA\n\xC8\xCD\xCD\xCD\xCD\xBC\n",
         false},
        {"classic mac lines", "one\rtwo\r", false},
        {"utf-16", std::string("\xFF\xFEh\0i\0\n\0", 8), false},
    };
    // Every case is read with the parts count at 0 and at 2, 3, 5 and 8. Lines, count and encoding
    // must match ParseDocument of the same bytes.
    for (const size_t parts : {0, 2, 3, 5, 8})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in parts: " + std::to_string(parts));
            ReadInParts reading(parts);
            const std::string path = WriteFile("case", c.bytes);
            DocumentReadNotes notes;
            const DocumentLines lines = ReadDocumentFile(path, "auto", &notes);
            const DocumentLines copy = ParseDocument(c.bytes);
            EXPECT_EQ(lines.IsMapped(), c.mapped);
            ASSERT_EQ(lines.Count(), copy.Count());
            for (size_t i = 0; i < copy.Count(); ++i)
                EXPECT_EQ(lines.Line(i), copy.Line(i)) << "line " << i;
            EXPECT_EQ(lines.Encoding(), copy.Encoding());
            std::filesystem::remove(path);
        }
}

TEST(MappedReport, FileCutShortWhileShownReadsAsBlanks) {
    MapEverything mapping;
    std::string text;
    // 4000 lines make a file far past 100 bytes, so nearly all of the mapped text lies beyond the
    // cut.
    for (int i = 0; i < 4000; ++i)
        text += "line " + std::to_string(i) + " of a report that a job rewrites\n";
    const std::string path = WriteFile("shrinks", text);
    const DocumentLines lines = ReadDocumentFile(path, "auto");
    ASSERT_TRUE(lines.IsMapped());
    std::filesystem::resize_file(path, 100);
    // Past the new end: no SIGBUS, the lost text reads as NULs.
    const std::string_view last = lines.Line(lines.Count() - 1);
    EXPECT_FALSE(last.empty());
    EXPECT_EQ(last.find_first_not_of('\0'), std::string_view::npos);
    EXPECT_TRUE(lines.Shrunk());
    // The first line is 39 bytes with its newline, inside the 100 kept, so it reads as before.
    EXPECT_EQ(lines.Line(0), "line 0 of a report that a job rewrites");
    std::filesystem::remove(path);
}
