// Lays out one page of a 132-column line-printer report, shows it at
// "Whole Page" and paints it many times; prints the median paint time.
//
//   cvp_paint_bench [ITERATIONS] [WIDTH HEIGHT]
//
// With CVP_PAINT_BENCH_PNG set, the painted view is saved there as well.

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pageprinter/TPagePrinter.h"
#include "shell/preview/TPreviewPanel.h"

namespace {

std::u32string ReportLine(int row) {
    std::u32string line;
    std::string head = "ACCT-" + std::to_string(100000 + row) + "  ";
    for (char c : head)
        line.push_back(static_cast<char32_t>(c));
    for (int col = static_cast<int>(line.size()); col < 132; ++col) {
        line.push_back(static_cast<char32_t>(U'0' + (row * 7 + col) % 10));
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    const int iterations = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int width = argc > 3 ? std::atoi(argv[2]) : 1280;
    const int height = argc > 3 ? std::atoi(argv[3]) : 800;

    cvp::pageprinter::TPagePrinter pp(nullptr);
    pp.SetOrientation(cvp::printing::TPrinterOrientation::poLandscape);
    for (double margin : {0.5}) {
        pp.SetMarginTop(margin);
        pp.SetMarginBottom(margin);
        pp.SetMarginLeft(margin);
        pp.SetMarginRight(margin);
    }
    auto font = pp.Font();
    font.size = 9;  // 132 columns across a landscape Letter page
    pp.SetFont(font);
    pp.SetWordWrap(false);
    pp.BeginDoc();
    for (int row = 0; row < 56; ++row) {
        pp.WriteLine(ReportLine(row));
    }
    pp.EndDoc();

    cvp::shell::TPreviewPanel panel(pp);
    panel.SetGradientBackground(false);
    panel.resize(width, height);
    panel.show();
    QApplication::processEvents();
    panel.ZoomToFit();

    QImage image(panel.viewport()->size(), QImage::Format_RGB32);
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(iterations));
    for (int i = 0; i < iterations + 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        QPainter painter(&image);
        panel.PaintPage(painter);
        painter.end();
        const auto end = std::chrono::steady_clock::now();
        if (i >= 5) {  // the first paints load the fonts
            ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        }
    }
    if (const char* png = std::getenv("CVP_PAINT_BENCH_PNG")) {
        image.save(QString::fromLocal8Bit(png));
    }
    std::sort(ms.begin(), ms.end());
    std::printf(
        "paint one page at Whole Page (%d%%, %dx%d, %d pages): median %.2f ms, "
        "min %.2f ms, max %.2f ms over %d paints\n",
        panel.ZoomPercent(), image.width(), image.height(), pp.PageCount(), ms[ms.size() / 2],
        ms.front(), ms.back(), iterations);
    return 0;
}
