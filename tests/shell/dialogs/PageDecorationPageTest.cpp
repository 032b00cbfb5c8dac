// Page Setup's Header and Footer tab: filled from and read back into a
// decoration, presets and the Page Numbers box kept in step, the macro menus,
// and the header and footer written into the drawing of the page.

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "shell/dialogs/TBorderPage.h"
#include "shell/dialogs/TPageDecorationPage.h"
#include "shell/dialogs/TfrmPageSetup.h"
#include "shell/support/WindowTestSupport.h"

namespace cvp::shell::testing {
namespace {

using cvp::pageprinter::TBarColour;
using cvp::pageprinter::THeaderPreset;
using cvp::pageprinter::TLineNumbering;
using cvp::pageprinter::TPageDecoration;
using Column = TBorderPage::TMarginText;

using PageDecorationTab = WindowTest;

// Applies one preset to a default decoration, giving exactly what choosing that preset alone
// yields.
TPageDecoration Preset(THeaderPreset preset) {
    TPageDecoration d;
    ApplyPreset(d, preset);
    return d;
}

TEST_F(PageDecorationTab, FillGivesBackEveryFieldAndNamesItsPreset) {
    TPageDecoration custom;
    custom.header = {U"Ledger", U"", U"&d{%Y}"};
    custom.footer = {U"", U"Straße", U""};
    custom.boldHeader = true;
    custom.lineNumbers = TLineNumbering::lnEveryFifth;
    custom.firstLineNumber = 40;
    custom.barLines = 4;  // a width only the command line offers
    custom.barColour = TBarColour::bcGrey;
    // Line numbers and bars differ from the preset's, yet the preset is still named below, so the
    // name depends only on what the preset sets.
    TPageDecoration full = Preset(THeaderPreset::hpFull);
    full.lineNumbers = TLineNumbering::lnEveryLine;
    full.barLines = 1;
    const struct {
        TPageDecoration decoration;
        QString preset;
    } cases[] = {
        {TPageDecoration{}, "None"},
        {Preset(THeaderPreset::hpPage), "Page N"},
        {full, QString::fromUtf8("File name \u00b7 date \u00b7 Page N of M")},
        {custom, "Custom"},
    };
    TPageDecorationPage page;
    for (const auto& c : cases) {
        // Fill and then Decoration must give back every field; the preset box names a preset only
        // when the decoration matches it, and custom's texts match none.
        page.Fill(c.decoration);
        EXPECT_EQ(page.Decoration(), c.decoration) << c.preset.toStdString();
        EXPECT_EQ(page.cbPreset->currentText(), c.preset);
    }
    EXPECT_EQ(page.edFooterCentre->text(), QString::fromUtf8("Straße"));
    // The command-line width of 4 still shows as a band entry.
    EXPECT_EQ(page.cbBars->currentText(), "Bands of 4 lines");
    EXPECT_TRUE(page.cbBarColour->isEnabled());
    // The default decoration has no bars and no line numbers, so the colour and the first number
    // are disabled.
    page.Fill({});
    EXPECT_FALSE(page.cbBarColour->isEnabled());
    EXPECT_FALSE(page.edFirstLineNumber->isEnabled());
}

TEST_F(PageDecorationTab, PresetsChangeOnlyTheTextsAndFontAndFollowThePageNumbersBox) {
    TfrmPageSetup d;
    // The tab is taken from the dialog, so it is linked to the dialog's Page Numbers box.
    TPageDecorationPage& page = *d.decorationPage;
    TPageDecoration chosen;
    chosen.lineNumbers = TLineNumbering::lnEveryLine;
    chosen.barLines = 3;
    page.Fill(chosen);
    EXPECT_FALSE(d.chkPageNumbers->isChecked());

    // Checking Page Numbers applies the Page N preset over the chosen decoration, keeping its line
    // numbers and bars.
    d.chkPageNumbers->click();
    TPageDecoration expected = chosen;
    ApplyPreset(expected, THeaderPreset::hpPage);
    EXPECT_EQ(page.Decoration(), expected);
    EXPECT_EQ(page.cbPreset->currentIndex(), 1);

    // Picked from the list, as the keyboard or the mouse picks it.
    page.cbPreset->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, so the signal a user's pick gives is emitted by
    // hand.
    emit page.cbPreset->activated(2);
    ApplyPreset(expected, THeaderPreset::hpFull);
    EXPECT_EQ(page.Decoration(), expected);
    EXPECT_EQ(page.cbFont->currentText(), "Bold");
    EXPECT_FALSE(d.chkPageNumbers->isChecked());

    // Typing makes it custom; the box stays clear.
    page.edHeaderCentre->setText("Accounts");
    EXPECT_EQ(page.cbPreset->currentText(), "Custom");
    d.chkPageNumbers->click();
    EXPECT_EQ(page.cbPreset->currentIndex(), 1);
    // Clearing the box again returns the decoration exactly as chosen.
    d.chkPageNumbers->click();
    EXPECT_EQ(page.Decoration(), chosen);
}

TEST_F(PageDecorationTab, EachBoxHasAMenuOfTheMacrosThatTypesAtTheCursor) {
    TPageDecorationPage page;
    ASSERT_EQ(page.macroButtons.size(), 6);
    QToolButton* rightOfHeader = page.macroButtons[2];
    QMenu* menu = rightOfHeader->menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), static_cast<int>(cvp::pageprinter::HeaderMacros().size()));
    QAction* count = nullptr;
    for (QAction* action : menu->actions())
        if (action->text().startsWith("Page count"))
            count = action;
    ASSERT_NE(count, nullptr);
    page.edHeaderRight->setText("Page  total");
    // The cursor sits between the two spaces, so the macro's "&N" is inserted there.
    page.edHeaderRight->setCursorPosition(5);
    count->trigger();
    EXPECT_EQ(page.edHeaderRight->text(), "Page &N total");
    EXPECT_TRUE(page.edHeaderLeft->text().isEmpty());
}

// Pixels other than the page's colour in a band of the drawing.
int InkIn(TBorderPage& page, const QRect& band) {
    QImage image(page.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    page.PaintPage(painter);
    painter.end();
    int ink = 0;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            ink += image.pixelColor(x, y) != page.Color();
    return ink;
}

TEST_F(PageDecorationTab, TheDrawingShowsHeaderAndFooterAsPageOneShowsThem) {
    TfrmPageSetup d;
    cvp::pageprinter::TMacroValues values;
    values.baseName = U"ledger.txt";
    values.shortDate = U"14/12/26";
    // Sample macro values, with 3 as the page count, as "Page 1 of 3" shows below.
    d.decorationPage->SetSample(7.5, values, 3);
    TBorderPage& drawing = *d.borderPage;
    d.FillOrientation(false);
    // The bands start 22 pixels in from each side and are 9 pixels tall: the header band at y 9 to
    // 17, the footer band 18 pixels up from the bottom.
    const QRect headerBand(22, 9, drawing.width() - 44, 9);
    const QRect footerBand(22, drawing.height() - 18, drawing.width() - 44, 9);
    // Nothing is drawn in either band before a preset is chosen.
    EXPECT_EQ(InkIn(drawing, headerBand), 0);
    EXPECT_EQ(InkIn(drawing, footerBand), 0);

    d.decorationPage->ChoosePreset(THeaderPreset::hpFull);
    EXPECT_EQ(drawing.HeaderText(), (QList<Column>{{"ledger.txt", Qt::AlignLeft},
                                                   {"14/12/26", Qt::AlignHCenter},
                                                   {"Page 1 of 3", Qt::AlignRight}}));
    EXPECT_TRUE(drawing.FooterText().isEmpty());
    EXPECT_GT(InkIn(drawing, headerBand), 0);
    EXPECT_EQ(InkIn(drawing, footerBand), 0);

    d.chkPageNumbers->click();
    // Page Numbers puts " Page 1" at the right of the footer and clears the header texts.
    EXPECT_EQ(drawing.FooterText(), (QList<Column>{{" Page 1", Qt::AlignRight}}));
    EXPECT_GT(InkIn(drawing, footerBand), 0);
    EXPECT_EQ(InkIn(drawing, headerBand), 0);

    // Landscape: the page's top lies at the drawing's left.
    d.btnLandscape->click();
    d.decorationPage->ChoosePreset(THeaderPreset::hpFull);
    // The header now shows in a vertical band 9 pixels in from the left edge, and the top band
    // stays empty.
    EXPECT_GT(InkIn(drawing, QRect(9, 22, 9, drawing.height() - 44)), 0);
    EXPECT_EQ(InkIn(drawing, headerBand), 0);
}

}  // namespace
}  // namespace cvp::shell::testing
