/*
 * Tests DocumentPrefetch, where Start begins reading a path ahead and Take hands that read back.
 * The result is checked against a direct ReadDocumentFile limited to regular files. A missing
 * file, a folder or a FIFO must make Take throw.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "document/DocumentPrefetch.h"
#include "document/DocumentReader.h"
#include "helpers/RunProgram.h"

namespace cvp::document {
namespace {

using cvp::test::TempFolder;

// Copies each line out so that two DocumentLines can be compared with EXPECT_EQ.
std::vector<std::string> Lines(const DocumentLines& lines) {
    std::vector<std::string> out;
    for (size_t i = 0; i < lines.Count(); ++i)
        out.emplace_back(lines.Line(i));
    return out;
}

// What was read ahead is what a read at the time gives, notes included, and
// it is handed out once and only for its own path.
TEST(DocumentPrefetch, GivesWhatAReadGivesOnceAndOnlyForItsPath) {
    TempFolder tmp;
    // The embedded NUL ends the text early and leaves a note, so nulOffset is compared too.
    const std::string path = tmp.Write("report.txt", std::string("one\ntwo\0cut\n", 12));
    DocumentPrefetch prefetch;
    prefetch.Start(path);
    // A Take for another path gets nothing and leaves the read in place for its own path.
    EXPECT_FALSE(prefetch.Take(tmp.File("other.txt")).has_value());
    auto read = prefetch.Take(path);
    ASSERT_TRUE(read.has_value());
    DocumentReadNotes notes;
    const DocumentLines direct =
        ReadDocumentFile(path, "auto", &notes, nullptr, DocumentFileKinds::RegularOnly);
    EXPECT_EQ(Lines(read->lines), Lines(direct));
    EXPECT_EQ(read->notes.nulOffset, notes.nulOffset);
    // Once taken, the read is gone.
    EXPECT_FALSE(prefetch.Take(path).has_value());
}

TEST(DocumentPrefetch, ARefusedReadRaisesItsErrorWhenTaken) {
    TempFolder tmp;
    const std::string fifo = tmp.File("fifo");
    // A FIFO with no writer is refused rather than left waiting for data.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {tmp.File("missing.txt"), tmp.Path(), fifo}) {
        SCOPED_TRACE(path);
        DocumentPrefetch prefetch;
        prefetch.Start(path);
        EXPECT_THROW(prefetch.Take(path), std::exception);
    }
}

}  // namespace
}  // namespace cvp::document
