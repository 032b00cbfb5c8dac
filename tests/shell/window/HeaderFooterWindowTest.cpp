// The Header and Footer tab of Page Setup in the window: a preset chosen there
// reaches the next layout and the saved PDF, line numbers and bands outlive
// the window, and a header typed with a macro from the menu is drawn.

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>
#include <filesystem>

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

class HeaderFooter : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        report = WriteReport("ledger.txt", 3);
        w = Start({report});
        RunLayout(*w);
        cvp::support::SetMessageSink([this](const std::string& text) { messages.push_back(text); });
    }

    void RunPageSetup(std::function<void(TfrmPageSetup*)> act) {
        OnNextModal<TfrmPageSetup>(std::move(act));
        w->actPageSetup->trigger();
    }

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
        preset->setCurrentIndex(2);
        emit preset->activated(2);
        d->btnOK->click();
    });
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
        EXPECT_EQ(tab.cbPreset->currentText(), "Custom");
        d->btnOK->click();
    });
    RunLayout(*w);
    const auto chosen = w->PagePrinter().Decoration();
    EXPECT_EQ(chosen.header.left, U"Ledger &p");
    EXPECT_EQ(chosen.lineNumbers, TLineNumbering::lnEveryFifth);
    EXPECT_EQ(chosen.firstLineNumber, 10);
    EXPECT_EQ(chosen.barLines, 3);
    EXPECT_EQ(chosen.barColour, TBarColour::bcGrey);
    EXPECT_TRUE(Has(PageStrings(2), "Ledger 2"));
    w.reset();

    w = Start({report});
    EXPECT_EQ(w->PagePrinter().Decoration(), chosen);
    RunLayout(*w);
    EXPECT_TRUE(Has(PageStrings(2), "Ledger 2"));
    RunPageSetup([](TfrmPageSetup* d) {
        EXPECT_EQ(d->decorationPage->edHeaderLeft->text(), "Ledger &p");
        EXPECT_EQ(d->decorationPage->cbLineNumbers->currentIndex(), 2);
        EXPECT_EQ(d->decorationPage->cbBars->currentText(), "Bands of 3 lines");
        d->btnCancel->click();
    });
    EXPECT_EQ(messages, std::vector<std::string>{});
}

}  // namespace
}  // namespace cvp::shell::testing
