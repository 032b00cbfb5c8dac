/*
 * Runs the program with --pdf-dir on a list that mixes readable reports with a missing file, a
 * second file that maps to the same output name, and a folder, then checks the exit code, that
 * each failure is named in stderr, and that exactly the good files got PDFs. Each batch PDF is
 * then compared byte for byte with what --pdf writes for that file alone, after
 * WithoutTimeAndSubsetTags masks the bytes that change between saves. Two smaller tests cover an
 * output folder that cannot be made and usage errors, which exit with 2 and print the usage text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "helpers/Judges.h"
#include "helpers/RunProgram.h"

using cvp::test::HaveTool;
using cvp::test::ReadFile;
using cvp::test::RunProgram;
using cvp::test::TempFolder;

namespace {

namespace fs = std::filesystem;

// The bytes that differ between two saves of the same report: the creation
// time and the random tags of the font subsets.
std::string WithoutTimeAndSubsetTags(std::string pdf) {
    // Only a date of exactly 14 digits followed directly by ')' is blanked.
    pdf = std::regex_replace(pdf, std::regex(R"(/CreationDate \(D:\d{14}\))"), "/CreationDate ()");
    // Any six capital letters followed by '+' after a slash, such as "/ABCDEF+", become "/TAG+".
    return std::regex_replace(pdf, std::regex(R"(/[A-Z]{6}\+)"), "/TAG+");
}

// Takes a by value and returns it with b appended; it is used to build argument vectors.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

// Files that differ in what the layout chooses for them (orientation, font
// size, encoding, fonts) are saved side by side on several threads; each
// PDF is the one --pdf writes for that file alone, and a file that fails
// stops none of the others.
TEST(PdfDirCommand, EachFileComesOutAsPdfWritesItAndFailuresAreNamed) {
    if (!HaveTool("qpdf"))
        CVP_MISSING_JUDGE() << "qpdf is not installed";
    TempFolder tmp;
    std::string wide;
    // Sixty lines of 230 characters each, far wider than the narrow report.
    for (int i = 0; i < 60; ++i)
        wide += std::string(230, 'W') + " " + std::to_string(i) + "\n";
    std::string paged;
    // Five pages each ending in a form feed; the single byte \xE9 makes the file invalid as UTF-8.
    for (int page = 1; page <= 5; ++page)
        paged += "page " + std::to_string(page) + " caf\xE9\n\f";
    std::vector<std::string> good = {
        tmp.Write("narrow.txt", "short lines\nof a narrow report\n"),
        tmp.Write("wide.log", wide),
        tmp.Write("legacy.txt", paged),  // Windows-1252
        tmp.Write("cyrillic.report.txt", "\u041f\u0440\u0438\u0432\u0435\u0442\n"),
    };
    // sub/narrow.log has the same stem as narrow.txt, so both would map to narrow.pdf; good[0]
    // comes first on the command line and keeps the name, and the later file is the error.
    fs::create_directory(tmp.File("sub"));
    const std::string clash = tmp.Write("sub/narrow.log", "the same name\n");
    const std::string missing = tmp.File("missing.txt");
    const std::string folder = tmp.File("sub");
    const std::string out = tmp.File("made/out");  // made as mkdir -p would
    const std::vector<std::string> layout = {"--no-printer", "--page-numbers", "--quiet"};

    // The failures are interleaved with the good files, so good files after each failure show that
    // one failure stops none of the others.
    auto run = RunProgram(Concat(Concat({CVP_EXE_PATH, "--pdf-dir", out}, layout),
                                 {good[0], missing, good[1], clash, good[2], folder, good[3]}));
    // Exit code 1 means at least one input failed while the rest were still written.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("cvpreview: " + missing + ": No such file or directory"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("cvpreview: " + clash + ": " + out +
                           "/narrow.pdf is already the PDF of " + good[0]),
              std::string::npos)
        << run.err;
    // For the folder only the "cvpreview: <path>: " prefix is checked, not the reason text.
    EXPECT_NE(run.err.find("cvpreview: " + folder + ": "), std::string::npos) << run.err;
    std::set<std::string> written;
    for (const auto& entry : fs::directory_iterator(out))
        written.insert(entry.path().filename().string());
    // Output names are the stem plus ".pdf"; the stem drops only the last extension, so
    // cyrillic.report.txt becomes cyrillic.report.pdf.
    EXPECT_EQ(written, (std::set<std::string>{"narrow.pdf", "wide.pdf", "legacy.pdf",
                                              "cyrillic.report.pdf"}));

    for (const std::string& file : good) {
        SCOPED_TRACE(file);
        const std::string pdf = out + "/" + fs::path(file).stem().string() + ".pdf";
        // The batch output is read and masked before it is removed, so the single run below writes
        // to the same path.
        const std::string batch = WithoutTimeAndSubsetTags(ReadFile(pdf));
        // The same name: the file's identifier comes from it.
        fs::remove(pdf);
        auto single = RunProgram(Concat(Concat({CVP_EXE_PATH, "--pdf", pdf}, layout), {file}));
        ASSERT_EQ(single.exitCode, 0) << single.err;
        // EXPECT_TRUE on == keeps a mismatch from printing both whole PDFs.
        EXPECT_TRUE(batch == WithoutTimeAndSubsetTags(ReadFile(pdf)));
        auto check = RunProgram({"qpdf", "--check", pdf});
        EXPECT_EQ(check.exitCode, 0) << check.out;
    }
}

// Tries an existing regular file and a path beneath it; neither can become a folder, so each run
// must exit with 1 and an error starting with that path.
TEST(PdfDirCommand, TheFolderMustBeOneThatCanBeMade) {
    TempFolder tmp;
    const std::string report = tmp.Write("r.txt", "text\n");
    const std::string file = tmp.Write("file", "not a folder\n");
    for (const std::string& out : {file, file + "/below"}) {
        SCOPED_TRACE(out);
        auto run = RunProgram({CVP_EXE_PATH, "--pdf-dir", out, "--no-printer", report});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err.rfind("cvpreview: " + out + ": ", 0), 0u) << run.err;
    }
}

TEST(PdfDirCommand, UsageErrors) {
    const struct {
        std::vector<std::string> args;
        const char* reason;
    } cases[] = {
        {{"--pdf-dir", "out"}, "--pdf-dir expects one or more document files"},
        {{"--pdf-dir", "out", "a.txt", "-"}, "not standard input (-)"},
        {{"--pdf-dir", "out", "--pdf", "o.pdf", "a.txt"}, "only one of --pdf, --pdf-dir"},
        {{"--pdf-dir"}, "--pdf-dir needs a value"},
    };
    // Every case must exit with 2 and print both its own reason and the usage text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        auto run = RunProgram(Concat({CVP_EXE_PATH}, c.args));
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Usage:"), std::string::npos);
    }
}
