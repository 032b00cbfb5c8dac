// Text converted from metafiles, judged by PDF readers: a page recorded the
// way the page printer records it, and third-party metafiles whose strings
// emf2svg-conv reads out.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>
#include <sstream>

#include "PdfTestSupport.h"
#include "emf/EmfReader.h"
#include "emf/EmfRecorder.h"
#include "fonts/FontService.h"
#include "pdf/MetafileToPDF.h"

namespace cvp::pdf {
namespace {

using test::HaveTool;
using test::ReadFile;
using test::RunCommand;
using test::ShellQuote;
using test::TempDir;

std::u32string Utf32(std::string_view utf8) {
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<uint8_t>(utf8[i]);
        const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra && i + size_t(k) < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<uint8_t>(utf8[i + size_t(k)]) & 0x3F);
        out += cp;
        i += size_t(extra) + 1;
    }
    return out;
}

std::vector<std::string> Tokens(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

struct Word {
    double xMin, yMin, xMax;
    std::string text;
};

std::vector<Word> BboxWords(const std::string& pdf, const std::string& html) {
    auto run = RunCommand("pdftotext -bbox " + ShellQuote(pdf) + " " + ShellQuote(html) + " 2>&1");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<Word> words;
    std::istringstream in(ReadFile(html));
    std::regex word(
        R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)"[^>]*>([^<]*)</word>)re");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, word))
            words.push_back({std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), m[4]});
    }
    return words;
}

const char* const kLines[] = {
    "The quick brown fox jumps over the lazy dog, 0123456789 (€ naïve café)",
    "Καλημέρα κόσμε, ελληνικά γράμματα",
    "Съешь же ещё этих мягких французских булок",
    "┌──────┬──────┐",
    "│ left │ more │",
    "└──────┴──────┘",
    "Mixed Ω and Ж with ─ and ÿ inside",
};

}  // namespace

// A page recorded at 300 pixels per inch with the advances the fonts give,
// one EXTTEXTOUTW per line as the page printer writes them: the readers get
// the text back, and each line lands where the recording put it.
TEST(TEMWTextJudges, RecordedLinesComeBackInPlace) {
    for (const char* tool : {"qpdf", "pdftotext"})
        if (!HaveTool(tool))
            GTEST_SKIP() << tool << " is not installed";
    for (const char* face : {"Courier New", "Arial"}) {
        SCOPED_TRACE(face);
        const int em = 50;  // 12 points
        auto measure = fonts::FontFace::Open({face, false, false});
        emf::EmfRecorder rec({300, 300, 2480, 3508}, 2480, 3508);
        rec.SetBkModeTransparent();
        rec.SetTextAlignTopLeft();
        // Dots in two corners make the drawing the whole sheet.
        rec.SelectPen(emf::EmfPenStyle::Solid, 1, emf::Rgb(0, 0, 0));
        rec.MoveTo(0, 0);
        rec.LineTo(1, 0);
        rec.MoveTo(2478, 3507);
        rec.LineTo(2479, 3507);
        emf::EmfFont font;
        font.faceName = std::u16string(face, face + std::string_view(face).size());
        font.emHeightPx = em;
        rec.SelectFont(font);
        struct Placed {
            int x, y, width;
        };
        std::vector<Placed> placed;
        int y = 300;
        for (const char* line : kLines) {
            std::u16string text;
            std::vector<int32_t> advances;
            int width = 0;
            for (char32_t c : Utf32(line)) {
                text += char16_t(c);
                advances.push_back(measure->Advance(c, em));
                width += advances.back();
            }
            rec.TextOut(240, y, text, advances);
            placed.push_back({240, y, width});
            y += 70;
        }
        std::vector<uint8_t> emf = rec.Finish();

        TempDir tmp;
        std::string pdf = tmp.File("lines.pdf");
        ConvertMetafileToPDF(emf, pdf, "lines");
        EXPECT_EQ(test::QpdfProblems(pdf), "");

        auto text = RunCommand("pdftotext -enc UTF-8 " + ShellQuote(pdf) + " - 2>&1");
        ASSERT_EQ(text.exitCode, 0) << text.output;
        for (const char* line : kLines)
            EXPECT_NE(text.output.find(line), std::string::npos) << line << "\n" << text.output;

        // pdftotext puts a word's top at the baseline less the ascent of the
        // font's descriptor; the recording put the cell's top at y, one
        // ascent of the face's cell above the baseline.
        emf::EmfReader reader(emf);
        TMetafilePageFit fit = FitMetafilePage(reader.Header());
        double px = fit.PointsPerPixelX, py = fit.PointsPerPixelY;
        std::smatch m;
        std::string raw = ReadFile(pdf);
        int cellAscent = measure->Metrics(1000).ascent;
        int descriptorAscent = cellAscent;
        if (std::regex_search(raw, m, std::regex(R"(/Ascent (-?\d+))")))
            descriptorAscent = std::stoi(m[1]);
        double size = em * py;
        std::vector<Word> words = BboxWords(pdf, tmp.File("lines.html"));
        for (size_t i = 0; i < std::size(kLines); ++i) {
            SCOPED_TRACE(kLines[i]);
            std::vector<std::string> tokens = Tokens(kLines[i]);
            double top = placed[i].y * py + size * (cellAscent - descriptorAscent) / 1000.0;
            const Word* first = nullptr;
            const Word* last = nullptr;
            for (const Word& w : words) {
                if (std::fabs(w.yMin - top) > size / 2)
                    continue;
                if (!first && w.text == tokens.front())
                    first = &w;
                if (w.text == tokens.back())
                    last = &w;
            }
            ASSERT_TRUE(first && last);
            EXPECT_NEAR(first->xMin, placed[i].x * px, 0.5);
            EXPECT_NEAR(first->yMin, top, 0.5);
            // The line ends where its recorded advances end: no drift.
            EXPECT_NEAR(last->xMax, (placed[i].x + placed[i].width) * px, 0.5);
        }
    }
}

// Third-party metafiles with text: every word that emf2svg-conv reads from
// their text records comes back from the PDF.
TEST(TEMWTextJudges, FixtureTextComesBack) {
    const std::string dir = std::string(CVP_FIXTURES_DIR) + "/emf-public/";
    if (!test::FileExists(dir + "test-002.emf"))
        GTEST_SKIP() << "the shared fixtures are not there: " << dir;
    for (const char* tool : {"pdftotext", "emf2svg-conv", "qpdf"})
        if (!HaveTool(tool))
            GTEST_SKIP() << tool << " is not installed";
    for (const char* name : {"test-002", "test-018", "test-060", "test-082", "test-088"}) {
        SCOPED_TRACE(name);
        TempDir tmp;
        std::string emfPath = dir + name + ".emf";
        std::string svg = tmp.File("out.svg"), pdf = tmp.File("out.pdf");
        auto conv = RunCommand("emf2svg-conv -i " + ShellQuote(emfPath) + " -o " + ShellQuote(svg) +
                               " 2>&1");
        ASSERT_EQ(conv.exitCode, 0) << conv.output;
        std::string bytes = ReadFile(emfPath);
        ConvertMetafileToPDF(
            std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), pdf, name);
        EXPECT_EQ(test::QpdfProblems(pdf), "");
        auto text = RunCommand("pdftotext -enc UTF-8 " + ShellQuote(pdf) + " - 2>&1");
        ASSERT_EQ(text.exitCode, 0) << text.output;
        std::vector<std::string> got = Tokens(text.output);
        std::set<std::string> have(got.begin(), got.end());

        std::string svgText = ReadFile(svg);
        std::regex cdata(R"(<!\[CDATA\[([^\]]*)\]\]>)");
        size_t expected = 0;
        for (auto it = std::sregex_iterator(svgText.begin(), svgText.end(), cdata);
             it != std::sregex_iterator(); ++it) {
            for (const std::string& word : Tokens((*it)[1])) {
                ++expected;
                EXPECT_TRUE(have.count(word)) << word;
            }
        }
        EXPECT_GT(expected, 20u);
    }
}

}  // namespace cvp::pdf
