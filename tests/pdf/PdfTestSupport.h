#pragma once
// Helpers for the PDF writer's tests: temporary folders, running the
// external PDF judges, and a small reader of the written file's structure.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/document/TPDFDocument.h"
#include "pdf/fonts/TPDFFont.h"

namespace cvp::pdf::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // Names of the entries in the folder, sorted.
    std::vector<std::string> Entries() const;

private:
    std::string path_;
};

std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

struct CommandResult {
    int exitCode = -1;
    std::string output;  // standard output and error together
};
CommandResult RunCommand(const std::string& command);
std::string ShellQuote(const std::string& text);
bool HaveTool(const std::string& name);

// qpdf --check: exit code 0 and no warning. Returns an empty text when the
// file passes, else qpdf's output.
std::string QpdfProblems(const std::string& path);

// Page sizes as pdfinfo reports them ("595 x 842").
std::vector<std::string> PdfinfoPageSizes(const std::string& path, int pages);
int PdfinfoPageCount(const std::string& path);

// The objects of a written file as found through its cross-reference table.
struct ParsedPdf {
    std::string bytes;
    int size = 0;                   // /Size
    std::map<int, size_t> offsets;  // object number -> offset of "n 0 obj"
    std::vector<int> fileOrder;     // object numbers in the order they appear
    std::string trailer;            // from "trailer" to the end
    // The text of object n from "n 0 obj" to its "endobj".
    std::string Object(int n) const;
    // The raw stream data of object n.
    std::string StreamData(int n) const;
};
// Checks the xref table (entry sizes, free head, offsets pointing at their
// objects, startxref) and fills ParsedPdf; failures are reported through
// gtest assertions.
ParsedPdf ParsePdf(const std::string& path);

// A font that writes a standard Type1 dictionary, standing in for the real
// TrueType fonts.
class StubFont : public TPDFFont {
public:
    StubFont(TPDFEngine& engine, std::string name) : TPDFFont(engine, std::move(name)) {}
    void Save() override;
    int Ascent() override { return 718; }
    int Descent() override { return -207; }
    int CharWidth(uint32_t) override { return 600; }
    void MarkUsed(std::string_view) override {}
    void MarkUsed(uint32_t) override {}
    void MarkAllUsed() override {}
};

// Draws a page the way the export does: one form with some lines and text,
// placed by its matrix.
void DrawExportStylePage(TPDFPage& page, TPDFFont* font, int lines);

}  // namespace cvp::pdf::test
