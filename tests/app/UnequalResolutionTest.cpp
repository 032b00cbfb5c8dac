// A printer whose horizontal and vertical resolutions differ (600 x 300 dpi),
// served by a private cupsd: the program must measure characters at their
// true width both ways round, in the text output and in the PDF.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "helpers/CupsTestServer.h"
#include "helpers/Judges.h"
#include "helpers/RunProgram.h"

using cvp::test::CupsTestQueue;
using cvp::test::CupsTestServer;
using cvp::test::HaveTool;
using cvp::test::ReadFile;
using cvp::test::RunProgram;
using cvp::test::TempFolder;

namespace {

// The generic PDF printer's PPD with 600 x 300 dpi as its only resolution.
std::string WriteUnequalPpd(const TempFolder& tmp) {
    std::ifstream in(CupsTestQueue::kGenericPdfPpd);
    std::ostringstream out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("*DefaultResolution:", 0) == 0) {
            line = "*DefaultResolution: 600x300dpi";
        } else if (line.rfind("*Resolution 600dpi/", 0) == 0) {
            line = "*Resolution 600x300dpi/600x300 dpi: \"@PJL SET RESOLUTION=600<0A>\"";
        } else if (line.rfind("*Resolution ", 0) == 0) {
            continue;
        }
        out << line << "\n";
    }
    return tmp.Write("unequal.ppd", out.str());
}

class UnequalResolution : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!CupsTestServer::UnavailableReason().empty()) {
            return;
        }
        ppdFolder_ = new TempFolder();
        server_ = new CupsTestServer(
            {CupsTestQueue{"Wide_Dots", "Letter", WriteUnequalPpd(*ppdFolder_)}}, "Wide_Dots");
        if (!server_->Start()) {
            startError_ = server_->Error();
        }
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
        delete ppdFolder_;
        ppdFolder_ = nullptr;
    }
    void SetUp() override {
        if (std::string why = CupsTestServer::UnavailableReason(); !why.empty()) {
            CVP_MISSING_JUDGE() << why;
        }
        ASSERT_TRUE(startError_.empty()) << startError_;
    }

    static cvp::test::ProgramResult Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"env", "CUPS_SERVER=" + server_->SocketPath(), CVP_EXE_PATH});
        return RunProgram(args);
    }

    static TempFolder* ppdFolder_;
    static CupsTestServer* server_;
    static std::string startError_;
};

TempFolder* UnequalResolution::ppdFolder_ = nullptr;
CupsTestServer* UnequalResolution::server_ = nullptr;
std::string UnequalResolution::startError_;

}  // namespace

TEST_F(UnequalResolution, TheQueueReportsBothResolutions) {
    auto run = Run({"--list-printers"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1),
              "* Wide_Dots: 612.0 x 792.0 pt, 600 x 300 dpi, offsets 150, 150 px\n");
}

namespace {

std::string Columns(size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += static_cast<char>('0' + (i + 1) % 10);
    return text;
}

}  // namespace

// Ten-point characters are a twelfth of an inch wide: 90 fill the 7.5 inches
// of a portrait Letter page between half-inch margins, 120 the 10 inches of
// a landscape one. The printer's horizontal resolution is 600 dpi in portrait
// and 300 dpi in landscape.
TEST_F(UnequalResolution, LinesAreCutAtTheirTrueWidthBothWaysRound) {
    TempFolder tmp;
    const struct {
        const char* orientation;
        size_t fit;
    } cases[] = {{"--portrait", 90}, {"--landscape", 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        std::string report = tmp.Write("report.txt", Columns(c.fit) + "\n" + Columns(c.fit + 1) +
                                                         "\n" + Columns(c.fit - 1) + "\n");
        auto run = Run({"--text", tmp.File("out.txt"), "--size", "10", c.orientation, report});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(ReadFile(tmp.File("out.txt")),
                  Columns(c.fit) + "\n" + Columns(c.fit) + "\n" + Columns(c.fit - 1) + "\n");
    }
}

// pdftotext places each character by the PDF's own positions and glyph
// widths: ten characters of ten points are 60 points wide.
TEST_F(UnequalResolution, PdfCharactersSitAtTheirTruePositionsBothWaysRound) {
    if (!HaveTool("pdftotext"))
        CVP_MISSING_JUDGE() << "pdftotext is not installed";
    TempFolder tmp;
    std::string report = tmp.Write("report.txt", "ABCDEFGHIJ\n    KLMNOPQRST\n");
    for (const char* orientation : {"--portrait", "--landscape"}) {
        SCOPED_TRACE(orientation);
        std::string pdf = tmp.File("out.pdf");
        auto run = Run({"--pdf", pdf, "--size", "10", orientation, report});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        auto text = RunProgram({"pdftotext", "-bbox", pdf, tmp.File("bbox.html")});
        ASSERT_EQ(text.exitCode, 0) << text.err;
        std::regex word(
            R"re(<word xMin="([-0-9.]+)" yMin="[-0-9.]+" xMax="([-0-9.]+)" yMax="[-0-9.]+">([A-Z]+)</word>)re");
        std::string html = ReadFile(tmp.File("bbox.html"));
        std::vector<std::pair<double, double>> spans;
        for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it)
            spans.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
        ASSERT_EQ(spans.size(), 2u) << html;
        EXPECT_NEAR(spans[0].second - spans[0].first, 60, 0.5);
        EXPECT_NEAR(spans[1].second - spans[1].first, 60, 0.5);
        // Four blanks before the second word: 24 points.
        EXPECT_NEAR(spans[1].first - spans[0].first, 24, 0.5);
    }
}
