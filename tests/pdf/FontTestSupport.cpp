#include "FontTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>

#include "pdf/document/TPDFCompressionStream.h"
#include "pdf/fonts/TPDFFont.h"
#include "support/Windows1252.h"

namespace cvp::pdf::test {

std::u32string Utf32(std::string_view utf8) {
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<uint8_t>(utf8[i]);
        const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<uint8_t>(utf8[i + size_t(k)]) & 0x3F);
        out += cp;
        i += size_t(extra) + 1;
    }
    return out;
}

void ShowLine(TPDFDocument& doc, TPDFCanvas& canvas, const Line& line, double y, double size) {
    const std::u32string text = Utf32(line.text);
    canvas.SetTextMatrix(0, size, 40, y);
    size_t i = 0;
    while (i < text.size()) {
        const bool single = support::IsSingleByteChar(text[i]);
        TPDFFont& font = doc.Fonts().GetFont(line.face, line.style, !single);
        canvas.SetFont(font);
        if (single) {
            std::string bytes;
            for (; i < text.size() && support::IsSingleByteChar(text[i]); ++i)
                bytes += static_cast<char>(support::UnicodeToWindows1252(text[i]));
            font.MarkUsed(bytes);
            canvas.ShowText(bytes);
        } else {
            std::vector<uint16_t> glyphs;
            for (; i < text.size() && !support::IsSingleByteChar(text[i]); ++i)
                glyphs.push_back(font.SelectGlyph(text[i]));
            canvas.ShowGlyphs(glyphs.data(), glyphs.size());
        }
    }
}

void WritePdf(const std::string& path, const std::vector<Line>& lines) {
    TPDFDocument doc;
    doc.SetFileName(path);
    doc.SetAutoLaunch(false);
    doc.BeginDoc();
    double y = 780;
    for (const Line& line : lines) {
        ShowLine(doc, doc.Page(0), line, y);
        y -= 24;
    }
    doc.EndDoc();
}

std::vector<FontRow> PdfFonts(const std::string& pdf) {
    const test::CommandResult r = RunCommand("pdffonts " + ShellQuote(pdf) + " 2>&1");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::istringstream in(r.output);
    std::string header;
    std::getline(in, header);
    const size_t typeAt = header.find("type"), encAt = header.find("encoding"),
                 embAt = header.find("emb");
    std::vector<FontRow> rows;
    for (std::string row; std::getline(in, row);) {
        if (row.rfind("---", 0) == 0 || row.size() < embAt + 7)
            continue;
        auto trim = [](std::string s) {
            s.erase(s.find_last_not_of(' ') + 1);
            return s;
        };
        rows.push_back({trim(row.substr(0, typeAt)), trim(row.substr(typeAt, encAt - typeAt)),
                        row.substr(embAt, 3) == "yes", row.substr(embAt + 4, 3) == "yes"});
    }
    return rows;
}

void ExpectTrueTypeChecksums(const std::string& program) {
    auto u16 = [&](size_t at) -> uint32_t {
        return at + 2 <= program.size() ? (static_cast<uint8_t>(program[at]) << 8) |
                                              static_cast<uint8_t>(program[at + 1])
                                        : 0;
    };
    auto u32 = [&](size_t at) { return (u16(at) << 16) | u16(at + 2); };
    auto sum = [&](size_t from, size_t size, size_t skip) {
        uint32_t total = 0;
        for (size_t i = 0; i < size; i += 4)
            if (i != skip)
                for (size_t k = 0; k < 4; ++k)
                    total += (i + k < size && from + i + k < program.size()
                                  ? uint32_t(static_cast<uint8_t>(program[from + i + k]))
                                  : 0u)
                             << (24 - 8 * k);
        return total;
    };
    const uint32_t count = u16(4);
    uint32_t power = 1, log = 0;
    while (power * 2 <= count)
        power *= 2, ++log;
    EXPECT_EQ(u16(6), power * 16);
    EXPECT_EQ(u16(8), log);
    EXPECT_EQ(u16(10), count * 16 - power * 16);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t entry = 12 + 16 * size_t(i);
        const std::string tag = program.substr(entry, 4);
        const uint32_t offset = u32(entry + 8), length = u32(entry + 12);
        EXPECT_EQ(offset % 4, 0u) << tag;
        EXPECT_EQ(sum(offset, length, tag == "head" ? 8 : ~size_t{0}), u32(entry + 4)) << tag;
    }
    EXPECT_EQ(sum(0, program.size(), ~size_t{0}), 0xB1B0AFBAu);
}

int ExpectSaneFontPrograms(const std::string& pdf, const TempDir& dir) {
    const test::ParsedPdf parsed = test::ParsePdf(pdf);
    const std::regex fontFile(R"(/FontFile2 (\d+) 0 R)");
    int count = 0;
    for (auto it = std::sregex_iterator(parsed.bytes.begin(), parsed.bytes.end(), fontFile);
         it != std::sregex_iterator(); ++it, ++count) {
        const std::string program = FlateDecompress(parsed.StreamData(std::stoi((*it)[1])));
        ExpectTrueTypeChecksums(program);
        const std::string ttf = dir.File("font" + std::to_string(count) + ".ttf");
        FILE* f = fopen(ttf.c_str(), "wb");
        fwrite(program.data(), 1, program.size(), f);
        fclose(f);
        const test::CommandResult ots = RunCommand("ots-sanitize " + ShellQuote(ttf) + " " +
                                                   ShellQuote(dir.File("clean.ttf")) + " 2>&1");
        EXPECT_EQ(ots.exitCode, 0) << "object " << (*it)[1] << ": " << ots.output;
    }
    return count;
}

std::string PdfText(const std::string& pdf) {
    const std::string raw =
        RunCommand("pdftotext -enc UTF-8 " + ShellQuote(pdf) + " - 2>&1").output;
    std::istringstream in(raw);
    std::string text;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line != "\f")
            text += line + "\n";
    return text;
}

std::map<std::string, std::string> ProgramTables(const std::string& program) {
    auto u16 = [&](size_t at) {
        return (static_cast<uint8_t>(program.at(at)) << 8) |
               static_cast<uint8_t>(program.at(at + 1));
    };
    auto u32 = [&](size_t at) { return (uint32_t(u16(at)) << 16) | uint32_t(u16(at + 2)); };
    std::map<std::string, std::string> tables;
    for (int i = 0; i < u16(4); ++i) {
        const size_t entry = 12 + 16 * size_t(i);
        tables[program.substr(entry, 4)] = program.substr(u32(entry + 8), u32(entry + 12));
    }
    return tables;
}

std::string EmbeddedProgram(const test::ParsedPdf& parsed, int fontObject) {
    std::smatch m;
    std::string font = parsed.Object(fontObject);
    if (std::regex_search(font, m, std::regex(R"(/DescendantFonts \[(\d+) 0 R)")))
        font = parsed.Object(std::stoi(m[1]));
    if (!std::regex_search(font, m, std::regex(R"(/FontDescriptor (\d+) 0 R)")))
        return {};
    const std::string descriptor = parsed.Object(std::stoi(m[1]));
    if (!std::regex_search(descriptor, m, std::regex(R"(/FontFile2 (\d+) 0 R)")))
        return {};
    return FlateDecompress(parsed.StreamData(std::stoi(m[1])));
}

std::string GrayPage(const std::string& pdf, const TempDir& dir) {
    const std::string base = dir.File("page");
    RunCommand("pdftoppm -gray -r 72 -singlefile " + ShellQuote(pdf) + " " + ShellQuote(base));
    const std::string pgm = ReadFile(base + ".pgm");
    std::istringstream header(pgm);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    header >> magic >> width >> height >> maxValue;
    const size_t size = size_t(width) * size_t(height);
    return pgm.size() >= size ? pgm.substr(pgm.size() - size) : std::string();
}

int DarkPixels(const std::string& pdf, const TempDir& dir) {
    int dark = 0;
    for (char pixel : GrayPage(pdf, dir))
        dark += static_cast<uint8_t>(pixel) < 128 ? 1 : 0;
    return dark;
}

std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "text after the last line end";
    return lines;
}

}  // namespace cvp::pdf::test
