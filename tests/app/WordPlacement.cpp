/*
 * Gathers two views of where words sit on a page so tests can compare them. RecordedFirstWords
 * walks each recorded page's EMF records, keeps the size of the last font created, and turns the
 * first word of each text output into points. PopplerWords runs `pdftotext -bbox` and parses its
 * word boxes line by line. ExpectedWordTop shifts a recorded top by the gap between the face's
 * cell ascent and the ascent in the PDF's font descriptor, so the result compares with poppler's
 * yMin.
 */
#include "app/WordPlacement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>

#include "emf/EmfReader.h"
#include "emf/EmfRecordTypes.h"
#include "emf/EmfRecords.h"
#include "fonts/FontService.h"
#include "helpers/RunProgram.h"

namespace cvp::test {

std::vector<Placed> RecordedFirstWords(cvp::pageprinter::TPagePrinter& pp, double scale,
                                       double originX, double originY) {
    std::vector<Placed> out;
    // Device pixels to points: at 600 dpi and scale 1 one pixel is 0.12 points.
    const double px = 72.0 / pp.DpiX() * scale, py = 72.0 / pp.DpiY() * scale;
    for (int page = 1; page <= pp.PageCount(); ++page) {
        auto rec = pp.PageGraphic(page);
        cvp::emf::EmfReader reader(rec->bytes);
        cvp::emf::EmfRecord r;
        // Text drawn before any font record gets an em of 0.
        double em = 0;
        while (reader.Next(r)) {
            if (r.type == cvp::emf::EMR_EXTCREATEFONTINDIRECTW) {
                if (auto f = cvp::emf::ParseExtCreateFontIndirectW(r))
                    em = std::abs(f->logFont.height) * py;
            }
            if (r.type != cvp::emf::EMR_EXTTEXTOUTW)
                continue;
            auto t = cvp::emf::ParseExtTextOut(r);
            if (!t)
                continue;
            std::u16string s = t->text.Utf16();
            size_t lead = 0;
            double x = t->text.reference.x;
            // Leading blanks are stepped over by their own advances from dx, so x lands on the
            // word: two blanks of 50 move it by 100.
            while (lead < s.size() && s[lead] == u' ')
                x += t->text.dx[lead++];
            // An output of blanks only adds no entry.
            if (lead == s.size())
                continue;
            std::string word;
            // The word ends at a blank or at the first non-ASCII character.
            for (size_t k = lead; k < s.size() && s[k] != u' ' && s[k] < 0x80; ++k)
                word += char(s[k]);
            out.push_back({page, originX + x * px, originY + t->text.reference.y * py, em, word});
        }
    }
    return out;
}

std::vector<Word> PopplerWords(const std::string& pdf, const std::string& html) {
    auto run = RunProgram({"pdftotext", "-bbox", pdf, html});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<Word> words;
    std::istringstream in(ReadFile(html));
    std::string line;
    int page = 0;
    std::regex word(R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)"[^>]*>([^<]*)</word>)re");
    while (std::getline(in, line)) {
        // Words are numbered from page 1 by counting page tags; a word before any tag would get
        // page 0.
        if (line.find("<page ") != std::string::npos)
            ++page;
        std::smatch m;
        // Only the first word match on each line is taken.
        if (std::regex_search(line, m, word))
            words.push_back({page, std::stod(m[1]), std::stod(m[2]), m[3]});
    }
    return words;
}

double ExpectedWordTop(const Placed& p, const std::string& pdf) {
    // Static, so the face's ascent per 1000 units is read once per process.
    static const int cellAscent =
        cvp::fonts::FontFace::Open({"Courier New", false, false})->Metrics(1000).ascent;
    std::smatch m;
    std::string raw = ReadFile(pdf);
    int descriptorAscent = cellAscent;
    // The first `/Ascent` in the raw bytes is used; with none found the shift is zero.
    if (std::regex_search(raw, m, std::regex(R"(/Ascent (-?\d+))")))
        descriptorAscent = std::stoi(m[1]);
    // With em 10, cell ascent 833 and descriptor ascent 800, the expected top is 0.33 points below
    // the recorded one.
    return p.top + p.em * (cellAscent - descriptorAscent) / 1000.0;
}

}  // namespace cvp::test
