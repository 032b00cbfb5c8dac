#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "emf/EmfRecorder.h"
#include "helpers/Judges.h"
#include "helpers/RunProgram.h"
#include "pdf/WorstShapes.h"
#include "shell/preview/EmfPainter.h"

namespace cvp::shell {
namespace {

using cvp::emf::EmfRecorder;

// A 600 x 400 device-pixel page played into 300 x 200 screen pixels.
QImage Play(const std::vector<uint8_t>& emf, QRectF target = QRectF(0, 0, 300, 200)) {
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PlayEmf(painter, emf, 600, 400, target);
    return image;
}

int PixelsLike(const QImage& image, QRect area, bool (*match)(QRgb)) {
    int count = 0;
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (match(image.pixel(x, y)))
                ++count;
        }
    }
    return count;
}

bool Reddish(QRgb c) {
    return qRed(c) > 150 && qGreen(c) < 100 && qBlue(c) < 100;
}
bool Blue(QRgb c) {
    return qBlue(c) > 150 && qRed(c) < 100 && qGreen(c) < 100;
}

std::vector<uint8_t> TextAndLinePage(int penStyleBlue) {
    EmfRecorder rec({300, 300, 600, 400}, 600, 400);
    rec.SetBkModeTransparent();
    rec.SetTextAlignTopLeft();
    rec.SetTextColor(cvp::emf::Rgb(255, 0, 0));
    cvp::emf::EmfFont font;
    font.faceName = u"Courier New";
    font.emHeightPx = 40;
    rec.SelectFont(font);
    // Two characters 400 device pixels apart: the recorded advance decides.
    rec.TextOut(100, 100, u"MM", {400, 24});
    rec.SelectPen(static_cast<cvp::emf::EmfPenStyle>(penStyleBlue), 4, cvp::emf::Rgb(0, 0, 255));
    rec.MoveTo(100, 300);
    rec.LineTo(500, 300);
    return rec.Finish();
}

TEST(EmfPainter, PlacesCharactersAtTheirRecordedAdvancesAndDrawsLines) {
    const QImage image = Play(TextAndLinePage(0));
    // "M" at x 100 and x 500 device pixels: 50 and 250 on the image, top 50.
    EXPECT_GT(PixelsLike(image, QRect(48, 48, 16, 22), Reddish), 10);
    EXPECT_GT(PixelsLike(image, QRect(248, 48, 16, 22), Reddish), 10);
    EXPECT_EQ(PixelsLike(image, QRect(66, 40, 180, 40), Reddish), 0);
    // Nothing above the top-left reference point.
    EXPECT_EQ(PixelsLike(image, QRect(40, 30, 240, 18), Reddish), 0);
    // The blue line from (50, 150) to (250, 150).
    EXPECT_GT(PixelsLike(image, QRect(50, 148, 200, 5), Blue), 150);
    EXPECT_EQ(PixelsLike(image, QRect(0, 0, 300, 140), Blue), 0);

    // A null pen draws nothing; the text stays.
    const QImage noLine = Play(TextAndLinePage(5));
    EXPECT_EQ(PixelsLike(noLine, noLine.rect(), Blue), 0);
    EXPECT_GT(PixelsLike(noLine, QRect(48, 48, 16, 22), Reddish), 10);
}

TEST(EmfPainter, FillsABackgroundWithoutOutlineAndKeepsThePenAfterIt) {
    EmfRecorder rec({300, 300, 600, 400}, 600, 400);
    rec.SelectPen(cvp::emf::EmfPenStyle::Solid, 4, cvp::emf::Rgb(0, 0, 255));
    rec.FillRect(100, 100, 300, 200, cvp::emf::Rgb(255, 0, 0));
    rec.MoveTo(100, 300);
    rec.LineTo(500, 300);
    const QImage image = Play(rec.Finish());
    // Device (100, 100)-(300, 200): image (50, 50)-(150, 100), and not a pixel more.
    EXPECT_EQ(PixelsLike(image, QRect(50, 50, 100, 50), Reddish), 100 * 50);
    EXPECT_EQ(PixelsLike(image, image.rect(), Reddish), 100 * 50);
    EXPECT_EQ(PixelsLike(image, QRect(0, 0, 300, 140), Blue), 0);
    EXPECT_GT(PixelsLike(image, QRect(50, 148, 200, 5), Blue), 150);
}

TEST(EmfPainter, StretchesIntoTheTarget) {
    // A quarter of the size, moved by (100, 20): the "M"s land at (125, 45) and (225, 45).
    const QImage image = Play(TextAndLinePage(0), QRectF(100, 20, 150, 100));
    EXPECT_GT(PixelsLike(image, QRect(123, 43, 9, 12), Reddish), 4);
    EXPECT_GT(PixelsLike(image, QRect(223, 43, 9, 12), Reddish), 4);
    EXPECT_EQ(PixelsLike(image, QRect(0, 0, 100, 200), Reddish), 0);
}

TEST(EmfPainter, DamagedOrForeignInputDrawsWhatItCan) {
    // Not a metafile at all, a cut one, and an empty one.
    const std::vector<uint8_t> page = TextAndLinePage(0);
    const std::vector<uint8_t> cut(page.begin(), page.begin() + page.size() / 2);
    for (const auto& bytes : {std::vector<uint8_t>{1, 2, 3}, cut, std::vector<uint8_t>{}}) {
        EXPECT_NO_FATAL_FAILURE(Play(bytes));
    }

    const std::filesystem::path fixtures = CVP_FIXTURES_DIR;
    if (!std::filesystem::exists(fixtures)) {
        CVP_MISSING_FIXTURES() << fixtures;
    }
    int played = 0;
    for (const char* folder : {"emf-public", "emf-corrupted"}) {
        for (const auto& entry : std::filesystem::directory_iterator(fixtures / folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
            Play(bytes);
            ++played;
        }
    }
    EXPECT_GT(played, 0);
}

// A line of /proc/self/status in bytes ("VmRSS", "VmHWM"); -1 when absent.
long StatusBytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0)
            return std::atol(line.c_str() + key.size() + 1) * 1024;
    }
    return -1;
}

// The same hostile shapes the PDF converter gets: the screen player must
// hold no more than a small multiple of the file either. The peak resident
// size is reset before each and read after it.
TEST(EmfPainter, WorstShapesPlayWithinMemoryProportionalToTheFile) {
    if (cvp::test::kSanitized)
        GTEST_SKIP() << "the sanitizers' own bookkeeping swamps the figures measured";
    constexpr long kBytes = 1 << 20;
    QImage image(300, 300, QImage::Format_RGB32);
    for (const cvp::pdf::test::Shape& shape : cvp::pdf::test::WorstShapes(kBytes)) {
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = StatusBytes("VmRSS");
        if (before < 0 || StatusBytes("VmHWM") > before + (1 << 20))
            GTEST_SKIP() << "the peak resident size cannot be reset here";
        image.fill(Qt::white);
        QPainter painter(&image);
        PlayEmf(painter, shape.emf, 1000, 1000, QRectF(0, 0, 300, 300));
        painter.end();
        // 64 MB for the first fonts and Qt's caches, 50 bytes for each byte.
        EXPECT_LT(StatusBytes("VmHWM") - before, (64L << 20) + 50 * kBytes) << shape.name;
    }
}

}  // namespace
}  // namespace cvp::shell
