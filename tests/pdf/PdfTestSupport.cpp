#include "PdfTestSupport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace cvp::pdf::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cvpdf-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    if (!made)
        throw std::runtime_error("mkdtemp failed");
    path_ = made;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> TempDir::Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool FileExists(const std::string& path) {
    return std::filesystem::exists(path);
}

CommandResult RunCommand(const std::string& command) {
    CommandResult result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        result.output.append(buf, n);
    int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string ShellQuote(const std::string& text) {
    std::string q = "'";
    for (char c : text) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

bool HaveTool(const std::string& name) {
    return RunCommand("command -v " + name + " >/dev/null").exitCode == 0;
}

std::string QpdfProblems(const std::string& path) {
    CommandResult r = RunCommand("qpdf --check " + ShellQuote(path));
    if (r.exitCode != 0 || r.output.find("WARNING") != std::string::npos ||
        r.output.find("No syntax or stream encoding errors found") == std::string::npos)
        return "exit " + std::to_string(r.exitCode) + ": " + r.output;
    return {};
}

std::vector<std::string> PdfinfoPageSizes(const std::string& path, int pages) {
    CommandResult r =
        RunCommand("pdfinfo -f 1 -l " + std::to_string(pages) + " " + ShellQuote(path));
    std::vector<std::string> sizes;
    std::istringstream lines(r.output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("Page ", 0) != 0)
            continue;
        size_t at = line.find(" size: ");
        if (at == std::string::npos)
            continue;
        std::string rest = line.substr(at + 7);
        rest.erase(0, rest.find_first_not_of(' '));
        sizes.push_back(rest.substr(0, rest.find(" pts")));
    }
    return sizes;
}

int PdfinfoPageCount(const std::string& path) {
    CommandResult r = RunCommand("pdfinfo " + ShellQuote(path));
    size_t at = r.output.find("\nPages:");
    if (at == std::string::npos)
        return -1;
    return std::atoi(r.output.c_str() + at + 7);
}

std::string ParsedPdf::Object(int n) const {
    auto it = offsets.find(n);
    if (it == offsets.end())
        return {};
    size_t end = bytes.find("endobj", it->second);
    return bytes.substr(it->second, end + 6 - it->second);
}

std::string ParsedPdf::StreamData(int n) const {
    auto it = offsets.find(n);
    if (it == offsets.end())
        return {};
    size_t dict = it->second;
    size_t lengthAt = bytes.find("/Length ", dict);
    long length = std::atol(bytes.c_str() + lengthAt + 8);
    size_t start = bytes.find(">>\nstream\r\n", dict) + 11;
    return bytes.substr(start, static_cast<size_t>(length));
}

ParsedPdf ParsePdf(const std::string& path) {
    ParsedPdf pdf;
    pdf.bytes = ReadFile(path);
    const std::string& b = pdf.bytes;
    size_t sx = b.rfind("startxref\r\n");
    EXPECT_NE(sx, std::string::npos);
    if (sx == std::string::npos)
        return pdf;
    size_t xref = std::strtoul(b.c_str() + sx + 11, nullptr, 10);
    EXPECT_EQ(b.compare(xref, 6, "xref\r\n"), 0) << "startxref does not point at xref";
    EXPECT_EQ(b.compare(xref + 6, 2, "0 "), 0);
    int count = std::atoi(b.c_str() + xref + 8);
    size_t entries = b.find("\r\n", xref + 8) + 2;
    EXPECT_EQ(b.compare(entries, 20, "0000000000 65535 f\r\n"), 0);
    for (int n = 1; n < count; ++n) {
        std::string entry = b.substr(entries + 20 * size_t(n), 20);
        EXPECT_EQ(entry.substr(10), " 00000 n\r\n") << "entry " << n;
        size_t offset = std::strtoul(entry.c_str(), nullptr, 10);
        std::string head = std::to_string(n) + " 0 obj";
        EXPECT_EQ(b.compare(offset, head.size(), head), 0) << "object " << n;
        pdf.offsets[n] = offset;
    }
    pdf.trailer = b.substr(entries + 20 * size_t(count));
    EXPECT_EQ(pdf.trailer.rfind("trailer\r\n<<\r\n/Size " + std::to_string(count) + "\r\n", 0), 0u);
    pdf.size = count;
    std::vector<std::pair<size_t, int>> order;
    for (auto [n, offset] : pdf.offsets)
        order.emplace_back(offset, n);
    std::sort(order.begin(), order.end());
    for (auto [offset, n] : order)
        pdf.fileOrder.push_back(n);
    return pdf;
}

void StubFont::Save() {
    TPDFEngine& e = Engine();
    e.StartObject(ObjectNumber());
    e.PutLine("/Type /Font");
    e.PutLine("/Subtype /Type1");
    e.PutLine("/BaseFont /Helvetica");
    e.PutLine("/Encoding /WinAnsiEncoding");
    e.EndObject();
}

void DrawExportStylePage(TPDFPage& page, TPDFFont* font, int lines) {
    auto form = page.NewForm();
    form->SetLineCap(2);
    form->SetLineJoin(2);
    form->SetRGBStrokeColor(0, 0, 0);
    form->SetLineWidth(0.75);
    form->MoveTo(form->XToPoints(10), form->YToPoints(10));
    form->LineTo(form->XToPoints(500), form->YToPoints(10));
    form->Stroke();
    for (int i = 0; i < lines && font; ++i) {
        if (form->FontMustBeSet)
            form->SetFont(*font);
        form->SetTextMatrix(0, 10, form->XToPoints(20), form->YToPoints(40 + 24 * i) - 7);
        form->ShowText("Line " + std::to_string(i + 1) + " (total) \\ done");
    }
    form->SetSize(500, 700);
    page.EndText();
    int index = page.AddForm(std::move(form));
    page.DrawForm(index);
    page.Form(index).SetMatrix(0.16, 0, 0, 0.16, 15, page.Height() - 0.16 * 700 - 15);
}

}  // namespace cvp::pdf::test
