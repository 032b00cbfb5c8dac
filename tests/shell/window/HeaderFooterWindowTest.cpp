// The Header and Footer tab of Page Setup in the window: a preset chosen there
// reaches the next layout and the saved PDF, line numbers and bands outlive
// the window, a header typed with a macro from the menu is drawn, and narrow
// margins never put the header or footer over the report.

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>

#include "pageprinter/EmfText.h"
#include "shell/dialogs/TPageDecorationPage.h"
#include "shell/dialogs/TfrmPageSetup.h"
#include "shell/support/WindowTestSupport.h"
#include "support/MessageText.h"

namespace cvp::shell::testing {
namespace {

using cvp::pageprinter::TBarColour;
using cvp::pageprinter::THeaderPreset;
using cvp::pageprinter::TLineNumbering;

// Each test starts with a window on ledger.txt, a three-page report that is already laid out. The
// window's messages are collected in `messages`, and each test ends by expecting that list to be
// empty.
class HeaderFooter : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        report = WriteReport("ledger.txt", 3);
        w = Start({report});
        RunLayout(*w);
        // Anything the program would tell the user is pushed into the vector instead. A warning
        // raised by Page Setup, the layout or the PDF save therefore fails the test.
        cvp::support::SetMessageSink([this](const std::string& text) { messages.push_back(text); });
    }

    // The handler has to be registered before the action is triggered, because the dialog is
    // modal. `act` runs while the dialog is open, and each use here closes it with OK or Cancel.
    void RunPageSetup(std::function<void(TfrmPageSetup*)> act) {
        OnNextModal<TfrmPageSetup>(std::move(act));
        w->actPageSetup->trigger();
    }

    // Decodes the drawn graphic of page `page` (counted from 1, since page 3 of 3 is asked for)
    // and returns the strings drawn on it. This checks the layout itself without a PDF.
    std::vector<std::string> PageStrings(int page) {
        return cvp::pageprinter::testing::DecodePage(w->PagePrinter().PageGraphic(page)->bytes)
            .Strings();
    }

    static bool Has(const std::vector<std::string>& strings, const std::string& text) {
        return std::find(strings.begin(), strings.end(), text) != strings.end();
    }

    std::string report;
    std::vector<std::string> messages;
    std::unique_ptr<TfrmPreview> w;
};

TEST_F(HeaderFooter, TheFullPresetReachesTheLayoutAndThePdf) {
    RunPageSetup([](TfrmPageSetup* d) {
        d->cxPageControl1->setCurrentWidget(d->decorationPage);
        QComboBox* preset = d->decorationPage->cbPreset;
        EXPECT_EQ(preset->currentText(), "None");
        // Setting the index alone does not emit `activated`, because Qt emits that signal only for
        // a user's choice. Emitting it by hand makes the tab apply index 2 as a user's pick, which
        // the hpFull check below confirms.
        preset->setCurrentIndex(2);
        emit preset->activated(2);
        d->btnOK->click();
    });
    // OK only requests a layout; RunLayout carries it out.
    EXPECT_TRUE(w->LayoutRequested());
    RunLayout(*w);
    auto& pp = w->PagePrinter();
    ASSERT_EQ(pp.PageCount(), 3);
    EXPECT_EQ(PresetOf(pp.Decoration()), THeaderPreset::hpFull);
    const auto first = PageStrings(1);
    EXPECT_TRUE(Has(first, "Page 1 of 3"));
    EXPECT_TRUE(Has(first, "ledger.txt"));
    EXPECT_TRUE(Has(PageStrings(3), "Page 3 of 3"));

    w->PDFViewAction = 2;
    const std::string pdf = temp.File("ledger.pdf");
    OnNextModal<QFileDialog>([&](QFileDialog* d) { PickFile(d, QString::fromStdString(pdf)); });
    w->actSavePDF->trigger();
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // "-f 1 -l 1" extracts page 1 only and "-" writes it to standard output. This shows the header
    // reaches the PDF as real text, not just the on-screen page.
    const auto text = cvp::test::RunProgram({"pdftotext", "-f", "1", "-l", "1", pdf, "-"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("Page 1 of 3"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("ledger.txt"), std::string::npos) << text.out;
    EXPECT_EQ(messages, std::vector<std::string>{});
}

TEST_F(HeaderFooter, LineNumbersBandsAndACustomHeaderOutliveTheWindow) {
    RunPageSetup([](TfrmPageSetup* d) {
        TPageDecorationPage& tab = *d->decorationPage;
        tab.cbLineNumbers->setCurrentIndex(2);  // every 5th
        tab.edFirstLineNumber->setValue(10);
        tab.cbBars->setCurrentIndex(2);  // bands of 3
        tab.cbBarColour->setCurrentIndex(0);
        tab.edHeaderLeft->setText("Ledger ");
        // The macro menu beside the box puts the page number at the cursor.
        for (QAction* action : tab.macroButtons[0]->menu()->actions())
            if (action->text().startsWith("Page number"))
                action->trigger();
        // After the edits the tab reports Custom rather than a named preset.
        EXPECT_EQ(tab.cbPreset->currentText(), "Custom");
        d->btnOK->click();
    });
    RunLayout(*w);
    const auto chosen = w->PagePrinter().Decoration();
    // The menu inserted `&p` at the cursor after "Ledger ". When drawn, `&p` becomes the page
    // number, so page 2 shows "Ledger 2".
    EXPECT_EQ(chosen.header.left, U"Ledger &p");
    EXPECT_EQ(chosen.lineNumbers, TLineNumbering::lnEveryFifth);
    EXPECT_EQ(chosen.firstLineNumber, 10);
    EXPECT_EQ(chosen.barLines, 3);
    EXPECT_EQ(chosen.barColour, TBarColour::bcGrey);
    EXPECT_TRUE(Has(PageStrings(2), "Ledger 2"));
    // The window is destroyed and a new one is started on the same report. The new window must
    // hold equal decoration before any layout, so the settings were stored outside the window.
    w.reset();

    w = Start({report});
    EXPECT_EQ(w->PagePrinter().Decoration(), chosen);
    RunLayout(*w);
    EXPECT_TRUE(Has(PageStrings(2), "Ledger 2"));
    RunPageSetup([](TfrmPageSetup* d) {
        EXPECT_EQ(d->decorationPage->edHeaderLeft->text(), "Ledger &p");
        EXPECT_EQ(d->decorationPage->cbLineNumbers->currentIndex(), 2);
        EXPECT_EQ(d->decorationPage->cbBars->currentText(), "Bands of 3 lines");
        // Cancel checks what the dialog shows without changing the stored settings.
        d->btnCancel->click();
    });
    EXPECT_EQ(messages, std::vector<std::string>{});
}

// Where pdftotext finds a page's words, top to bottom.
struct PlacedWord {
    // pdftotext measures y downward from the top of the page, so a smaller yMin is higher on the
    // page.
    double yMin, yMax;
    std::string text;
};

std::vector<PlacedWord> PdfWords(const std::string& pdf, int page) {
    const std::string n = std::to_string(page);
    const auto run = cvp::test::RunProgram({"pdftotext", "-bbox", "-f", n, "-l", n, pdf, "-"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<PlacedWord> words;
    // Matches one word element of the -bbox output. xMin comes before yMin and is not captured,
    // and xMax is skipped. The word is the text between '>' and '<'. Lines without such an element
    // do not match and are dropped.
    const std::regex word(R"re(yMin="([-0-9.]+)" xMax="[-0-9.]+" yMax="([-0-9.]+)">([^<]*)<)re");
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, word))
            words.push_back({std::stod(m[1]), std::stod(m[2]), m[3]});
    }
    // A stable sort keeps pdftotext's left-to-right order among words on one line. `front` is then
    // a word of the top line and `back` the last word of the bottom line.
    std::stable_sort(words.begin(), words.end(),
                     [](const PlacedWord& a, const PlacedWord& b) { return a.yMin < b.yMin; });
    return words;
}

TEST_F(HeaderFooter, NarrowMarginsKeepTheHeaderAndFooterOffTheReport) {
    std::string text;
    for (int i = 1; i <= 150; ++i)
        text += "entry " + std::to_string(i) + "\n";
    w = Start({temp.Write("long.txt", text)});
    RunLayout(*w);
    RunPageSetup([](TfrmPageSetup* d) {
        // Narrower than a line of the report's font: the margins give way
        // to the paper's unprintable edge.
        d->edTop->setValue(0);
        d->edBottom->setValue(0);
        d->decorationPage->cbPreset->setCurrentIndex(2);
        emit d->decorationPage->cbPreset->activated(2);
        d->decorationPage->edFooterCentre->setText("Folio &p");
        d->btnOK->click();
    });
    RunLayout(*w);
    const int pages = w->PagePrinter().PageCount();
    ASSERT_GE(pages, 2);

    w->PDFViewAction = 2;
    const std::string pdf = temp.File("long.pdf");
    OnNextModal<QFileDialog>([&](QFileDialog* d) { PickFile(d, QString::fromStdString(pdf)); });
    w->actSavePDF->trigger();
    ASSERT_TRUE(std::filesystem::exists(pdf));
    int entries = 0;
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        const auto words = PdfWords(pdf, page);
        ASSERT_GE(words.size(), 4u);
        // The header's line on top, the footer's at the bottom, and every
        // line of the report clear of both.
        EXPECT_EQ(words.front().text, "long.txt");
        EXPECT_EQ(words.back().text, std::to_string(page));
        // headerBottom is the lowest bottom edge among words that start above the first word's
        // bottom. footerTop is the highest top edge among words that end below the last word's
        // top. For example, a header line spanning y 20–30 gives 30, so an entry with yMin 29
        // fails.
        double headerBottom = 0, footerTop = 1e9;
        for (const PlacedWord& word : words) {
            if (word.yMin < words.front().yMax)
                headerBottom = std::max(headerBottom, word.yMax);
            if (word.yMax > words.back().yMin)
                footerTop = std::min(footerTop, word.yMin);
        }
        for (const PlacedWord& word : words) {
            // Each report line is "entry N". Counting the word over every page must give the 150
            // lines written.
            if (word.text != "entry")
                continue;
            ++entries;
            EXPECT_GE(word.yMin, headerBottom);
            EXPECT_LE(word.yMax, footerTop);
        }
        // The page count the header gives is the one the layout made.
        std::string all;
        for (const PlacedWord& word : words)
            all += word.text + " ";
        // The words are joined with spaces because pdftotext splits "Page 2 of 5" into four
        // separate words.
        EXPECT_NE(all.find("Page " + std::to_string(page) + " of " + std::to_string(pages)),
                  std::string::npos)
            << all;
    }
    EXPECT_EQ(entries, 150);
    EXPECT_EQ(messages, std::vector<std::string>{});
}

}  // namespace
}  // namespace cvp::shell::testing
