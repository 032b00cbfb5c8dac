// A PDF appears at its path only when complete; every failure leaves nothing.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "PdfTestSupport.h"
#include "helpers/ScratchMount.h"
#include "pdf/document/EPDFError.h"
#include "pdf/document/TPDFDocument.h"

namespace cvp::pdf {
namespace {

using cvp::test::ScratchMount;
using test::FileExists;
using test::TempDir;

// Runs the action and returns the text of any EPDFError it throws, or "(no error)" when it returns
// normally; other exception types pass through to the caller.
std::string ErrorOf(auto&& action) {
    try {
        action();
    } catch (const EPDFError& e) {
        return e.what();
    }
    return "(no error)";
}

// Enough uncompressed content to need a few hundred kilobytes.
void DrawBulk(TPDFDocument& doc, int pages) {
    for (int p = 0; p < pages; ++p) {
        // Draws on the last page, which relies on BeginDoc having already made one; each pass adds
        // 400 line segments so that uncompressed content grows quickly.
        TPDFPage& page = doc.Page(doc.PageCount() - 1);
        for (int i = 0; i < 400; ++i) {
            page.MoveTo(i * 1.25, 10);
            page.LineTo(500 - i * 0.75, 800);
        }
        page.Stroke();
        // A page is added only between passes, so the document ends with exactly `pages` pages.
        if (p + 1 < pages)
            doc.NewPage();
    }
}

TEST(TPDFOutputSafety, FileAppearsOnlyWhenEndDocCompletes) {
    TempDir dir;
    std::string path = dir.File("report.pdf");
    TPDFDocument doc;
    doc.SetFileName(path);
    doc.BeginDoc();
    DrawBulk(doc, 3);
    // While drawing, nothing may exist at the target path; the content goes to a temporary file in
    // the same folder.
    EXPECT_FALSE(FileExists(path));
    // The temporary file's name is short whatever the target's is.
    std::vector<std::string> entries = dir.Entries();
    ASSERT_EQ(entries.size(), 1u);
    // The temporary name starts with ".cvp-" and is 19 characters long, so a long target name can
    // never make it too long.
    EXPECT_EQ(entries[0].rfind(".cvp-", 0), 0u) << entries[0];
    EXPECT_EQ(entries[0].size(), 19u) << entries[0];
    doc.EndDoc();
    // After EndDoc the temporary file has become the target: exactly one entry, under the
    // requested name.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"report.pdf"});
    std::string bytes = test::ReadFile(path);
    EXPECT_EQ(bytes.rfind("%PDF-1.4", 0), 0u);
    // The last 7 bytes must be the end marker followed by CR LF, which shows the whole file was
    // written.
    EXPECT_EQ(bytes.substr(bytes.size() - 7), "%%EOF\r\n");
    // Created like any new file: the umask decides, not a private temp mode.
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The umask can only be read by setting it, so it is set to 0 and at once put back; with a
    // umask of 022 the file must then be 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST(TPDFOutputSafety, AbortAndDestructionRemoveTheTemporaryFile) {
    TempDir dir;
    std::string path = dir.File("old.pdf");
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fputs("previous file", f);
        std::fclose(f);
    }
    {
        TPDFDocument doc;
        doc.SetFileName(path);
        doc.BeginDoc();
        DrawBulk(doc, 2);
        // While generating, the folder holds the old file plus the temporary one.
        EXPECT_EQ(dir.Entries().size(), 2u);
        doc.Abort();
        EXPECT_FALSE(doc.Generating());
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"old.pdf"});
        EXPECT_EQ(test::ReadFile(path), "previous file");
        // After Abort the document is no longer generating, so drawing calls fail.
        EXPECT_EQ(ErrorOf([&] { doc.NewPage(); }), "Generation PDF file not activated");
    }
    {
        TPDFDocument doc;
        doc.SetFileName(path);
        doc.BeginDoc();
        doc.NewPage();
    }  // destroyed while generating
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"old.pdf"});
    EXPECT_EQ(test::ReadFile(path), "previous file");
}

TEST(TPDFOutputSafety, MissingFolderGivesTheWritersError) {
    TempDir dir;
    std::string path = dir.File("no-such-folder/out.pdf");
    TPDFDocument doc;
    doc.SetFileName(path);
    EXPECT_EQ(ErrorOf([&] { doc.BeginDoc(); }),
              "Cannot create file \"" + path + "\". No such file or directory");
    EXPECT_FALSE(doc.Generating());
    EXPECT_TRUE(dir.Entries().empty());
    // An empty file name fails the same way and quotes the empty name.
    doc.SetFileName("");
    EXPECT_EQ(ErrorOf([&] { doc.BeginDoc(); }),
              "Cannot create file \"\". No such file or directory");
}

TEST(TPDFOutputSafety, UnwritableFolderGivesTheWritersError) {
    TempDir dir;
    std::string folder = dir.File("locked");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    std::unique_ptr<ScratchMount> readOnly;
    // Permission bits do not stop root, so a read-only tmpfs is mounted over the folder instead.
    if (::geteuid() == 0) {
        // Permissions do not stop root; a read-only file system does.
        readOnly = std::make_unique<ScratchMount>(folder, "size=64k", MS_RDONLY);
        if (!readOnly->Mounted())
            GTEST_SKIP() << "running as root without the right to mount a read-only tmpfs";
    } else {
        ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    }
    std::string path = folder + "/out.pdf";
    TPDFDocument doc;
    doc.SetFileName(path);
    std::string error = ErrorOf([&] { doc.BeginDoc(); });
    // Only the prefix is compared, because the system's reason differs between the read-only mount
    // and the permission case.
    EXPECT_EQ(error.rfind("Cannot create file \"" + path + "\". ", 0), 0u) << error;
    EXPECT_FALSE(doc.Generating());
    EXPECT_FALSE(FileExists(path));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    ::chmod(folder.c_str(), 0755);
}

TEST(TPDFOutputSafety, FullDiskGivesTheWritersErrorAndLeavesNothing) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root; the file-size limit test covers "
                        "the same failing-write path";
    TempDir dir;
    std::string folder = dir.File("small");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ScratchMount small(folder, "size=64k");
    if (!small.Mounted())
        GTEST_SKIP() << "no right to mount a tmpfs here";
    std::string path = folder + "/big.pdf";
    TPDFDocument doc;
    // Compression is off so that 40 pages of lines overflow the 64 KiB tmpfs; the failure is
    // expected from EndDoc, not while drawing.
    doc.SetCompression(ctNone);
    doc.SetFileName(path);
    doc.BeginDoc();
    DrawBulk(doc, 40);
    std::string error = ErrorOf([&] { doc.EndDoc(); });
    EXPECT_EQ(error, "Cannot write file \"" + path + "\". No space left on device");
    EXPECT_FALSE(doc.Generating());
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST(TPDFOutputSafety, FailingWriteGivesTheWritersErrorAndLeavesNothing) {
    TempDir dir;
    std::string path = dir.File("limited.pdf");
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with "File too large" instead of
    // killing the process.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = saved;
    // A soft limit of 100 KiB, well below what 40 uncompressed pages need.
    limit.rlim_cur = 100 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    std::string error;
    bool generating = true;
    {
        TPDFDocument doc;
        doc.SetCompression(ctNone);
        doc.SetFileName(path);
        doc.BeginDoc();
        DrawBulk(doc, 40);
        error = ErrorOf([&] { doc.EndDoc(); });
        // Read while the document still exists; the limit and the handler are restored only after
        // it is destroyed.
        generating = doc.Generating();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(error, "Cannot write file \"" + path + "\". File too large");
    EXPECT_FALSE(generating);
    // Neither the target nor a temporary file may remain.
    EXPECT_TRUE(dir.Entries().empty());
}

// With one-pass output the pages are written while drawing; a write failure
// there must not let a later EndDoc finish a file with a hole in it.
TEST(TPDFOutputSafety, FailureWhileDrawingStillFailsEndDoc) {
    TempDir dir;
    std::string path = dir.File("onepass.pdf");
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = saved;
    // 300 KiB lets one-pass output write some pages before a NewPage write fails.
    limit.rlim_cur = 300 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    std::string drawError, endError;
    {
        TPDFDocument doc;
        doc.SetCompression(ctNone);
        doc.SetOnePass(true);
        doc.SetFileName(path);
        doc.BeginDoc();
        // Stops at the first page change that throws, or after 300 pages.
        for (int p = 0; p < 300 && drawError.empty(); ++p) {
            TPDFPage& page = *doc.Pages().Current();
            for (int i = 0; i < 400; ++i) {
                page.MoveTo(i, 10);
                page.LineTo(500 - i, 800);
            }
            page.Stroke();
            drawError = ErrorOf([&] { doc.NewPage(); });
            // A successful NewPage yields "(no error)", so it is cleared to keep the loop going.
            if (drawError == "(no error)")
                drawError.clear();
        }
        ::setrlimit(RLIMIT_FSIZE, &saved);  // room again: the file is still broken
        // EndDoc is called with the limit lifted, so any error it gives can only come from the
        // earlier failed write.
        endError = ErrorOf([&] { doc.EndDoc(); });
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(drawError, "Cannot write file \"" + path + "\". File too large");
    // EndDoc must report exactly the error that was raised while drawing.
    EXPECT_EQ(endError, drawError);
    EXPECT_TRUE(dir.Entries().empty());
}

}  // namespace
}  // namespace cvp::pdf
