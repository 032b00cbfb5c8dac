// How the window reads and lays out reports from other systems: Page
// Setup's Report page, long lines cut or wrapped, carriage control offered
// and kept with its history entry, and Find past the right margin.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "pageprinter/PageText.h"
#include "shell/bars/TBarCombo.h"
#include "shell/bars/TFindBar.h"
#include "shell/dialogs/TfrmPageSetup.h"
#include "shell/support/WindowTestSupport.h"

namespace cvp::shell::testing {
namespace {

using ReportReading = WindowTest;

// Three reports of a listing whose first column is carriage control.
constexpr const char* kListing =
    "1REPORT A\n detail a\n1REPORT B\n detail b\n0detail b2\n1REPORT C\n detail c\n";

// Counts the text lines decoded from a page's graphic; the page must already be laid out, since
// its graphic is used without a check.
size_t LinesOnPage(TfrmPreview& w, int page) {
    return cvp::pageprinter::ReadPageText(w.PagePrinter().PageGraphic(page)->bytes).size();
}

// The user-scope INI file the window keeps its settings in, opened so tests can read what was
// saved or plant bad values.
QSettings UserFile() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "Corvane", "cvPreview");
}

// The five Report-page settings as one value; the defaulted == lets EXPECT_EQ compare whole sets.
struct ReportChoices {
    QString longLines;
    int minSize;
    bool carriageControl, raw, keepBlankPages;
    bool operator==(const ReportChoices&) const = default;
};

// Lets gtest print a mismatch; the three flags print run together as 0s and 1s, in field order.
std::ostream& operator<<(std::ostream& out, const ReportChoices& c) {
    return out << c.longLines.toStdString() << " " << c.minSize << " " << c.carriageControl << c.raw
               << c.keepBlankPages;
}

ReportChoices ChoicesIn(const TfrmPageSetup& d) {
    return {d.cbLongLines->currentText(), d.edMinFontSize->value(),
            d.chkCarriageControl->isChecked(), d.chkRawControls->isChecked(),
            d.chkKeepBlankPages->isChecked()};
}

// The Page Setup dialog's Report choices, as the window fills them.
ReportChoices ShownChoices(TfrmPreview& w) {
    // Cancel closes the dialog, so reading the choices changes nothing in the window.
    ReportChoices shown;
    OnNextModal<TfrmPageSetup>([&](TfrmPageSetup* d) {
        shown = ChoicesIn(*d);
        d->btnCancel->click();
    });
    w.actPageSetup->trigger();
    return shown;
}

// Cut long lines, smallest font size 2, all three boxes off.
const ReportChoices kDefaults{"Cut", 2, false, false, false};

TEST_F(ReportReading, PageSetupReportChoicesApplyAndAreKeptButCarriageControlStaysWithTheReport) {
    auto w = Start({temp.Write("listing.txt", kListing)});
    RunLayout(*w);
    // With carriage control off, the '1's in column one are plain text and the whole listing fits
    // on one page.
    ASSERT_EQ(w->PagePrinter().PageCount(), 1);

    OnNextModal<TfrmPageSetup>([](TfrmPageSetup* d) {
        // The long-lines choice and the smallest-size box must share one group box with exactly
        // these two labels; '&' is stripped so accelerators don't break the comparison.
        auto* group = d->cbLongLines->parentWidget();
        ASSERT_TRUE(qobject_cast<QGroupBox*>(group));
        EXPECT_EQ(d->edMinFontSize->parentWidget(), group) << "in the same group";
        QStringList captions;
        for (const auto* label : group->findChildren<QLabel*>())
            captions.append(label->text().remove('&'));
        EXPECT_EQ(captions, (QStringList{"Long lines:", "Smallest font size:"}));
        EXPECT_EQ(d->chkCarriageControl->text(), "First column is carriage control");
        EXPECT_EQ(d->chkRawControls->text(), "Draw control characters as they are");
        EXPECT_EQ(d->chkKeepBlankPages->text(), "Keep blank pages made by form feeds");
        EXPECT_EQ(ChoicesIn(*d), kDefaults);
        EXPECT_EQ(d->edMinFontSize->minimum(), 1);
        EXPECT_EQ(d->edMinFontSize->maximum(), 72);
        d->cbLongLines->setCurrentText("Wrap");
        d->edMinFontSize->setValue(7);
        d->chkCarriageControl->click();
        d->chkRawControls->click();
        d->chkKeepBlankPages->click();
        d->btnOK->click();
    });
    w->actPageSetup->trigger();
    // OK asks for a new layout pass rather than laying out at once.
    EXPECT_TRUE(w->LayoutRequested());
    RunLayout(*w);
    // kListing has three lines starting with '1', so carriage control gives three pages.
    EXPECT_EQ(w->PagePrinter().PageCount(), 3) << "one page for each 1 in column 1";
    EXPECT_EQ(ShownChoices(*w), (ReportChoices{"Wrap", 7, true, true, true}));
    w.reset();

    // The next start keeps all but carriage control, which belonged to the
    // listing on show.
    EXPECT_EQ(UserFile().value("PageSetup/LongLines").toString(), "Wrap");
    // A new window reads the saved settings; only carriage control is back to off.
    w = Start({temp.Write("other.txt", kListing)});
    EXPECT_EQ(ShownChoices(*w), (ReportChoices{"Wrap", 7, false, true, true}));
    w.reset();

    // Values of the wrong kind fall back to the defaults.
    {
        // The scope ends the QSettings object, which writes the values to the file before the next
        // Start reads them.
        QSettings user = UserFile();
        // Each planted value is one the window must reject: an unknown long-lines mode, a size
        // below the minimum of 1, and flags not stored as booleans.
        user.setValue("PageSetup/LongLines", "Sideways");
        user.setValue("PageSetup/MinFontSize", 0);
        user.setValue("PageSetup/RawControlCharacters", "yes");
        user.setValue("PageSetup/KeepBlankPages", 1);
    }
    QString said;
    // The warning comes up during Start, so its handler is set before the window is made.
    OnNextModal<QMessageBox>([&](QMessageBox* box) {
        said = box->text();
        box->accept();
    });
    w = Start({temp.Write("other.txt", kListing)});
    EXPECT_EQ(ShownChoices(*w), kDefaults);
    // The warning has to name every rejected key.
    for (const char* key : {"PageSetup/LongLines", "PageSetup/MinFontSize",
                            "PageSetup/RawControlCharacters", "PageSetup/KeepBlankPages"})
        EXPECT_TRUE(said.contains(key)) << said.toStdString();
}

TEST_F(ReportReading, WrapKeepsALongLineWholeAndCutSaysSoInTheStatusBar) {
    const std::string report =
        temp.Write("wide.txt", std::string(300, 'W') + "\nshort one\nshort two\n");
    auto w = Start({report});
    // A fixed size of 10 turns automatic fitting off, so the 300-character line cannot be shrunk
    // to fit and is cut.
    w->dxFontSize->SetText("10");
    RunLayout(*w);
    ASSERT_FALSE(w->AutoFit);
    const size_t cut = LinesOnPage(*w, 1);
    // Cut keeps one drawn line per text line: three.
    EXPECT_EQ(cut, 3u);
    EXPECT_TRUE(w->layoutPanel->isVisibleTo(w.get()));
    EXPECT_TRUE(w->layoutPanel->text().startsWith(
        "1 line runs past the right margin and was cut; Long lines: Wrap"))
        << w->layoutPanel->text().toStdString();
    // Turning to another page refreshes the page status, not the message.
    w->ShowPageStatus(1);
    EXPECT_TRUE(w->layoutPanel->text().contains("was cut"));

    // OK fits automatically again: a readable smallest size leaves the line
    // longer than the page is wide.
    OnNextModal<TfrmPageSetup>([](TfrmPageSetup* d) {
        d->cbLongLines->setCurrentText("Wrap");
        d->edMinFontSize->setValue(8);
        d->btnOK->click();
    });
    w->actPageSetup->trigger();
    RunLayout(*w);
    ASSERT_TRUE(w->AutoFit);
    EXPECT_GE(w->PagePrinter().Font().size, 8);
    EXPECT_GT(LinesOnPage(*w, 1), cut);
    EXPECT_TRUE(w->LastLayout.cutLines.empty());
    EXPECT_FALSE(w->layoutPanel->isVisibleTo(w.get())) << w->layoutPanel->text().toStdString();
}

TEST_F(ReportReading, AListingIsOfferedCarriageControlAndItsHistoryEntryKeepsIt) {
    auto w = Start({temp.Write("listing.txt", kListing)});
    RunLayout(*w);
    EXPECT_EQ(w->PagePrinter().PageCount(), 1);
    EXPECT_TRUE(w->layoutPanel->text().contains("looks like a listing with carriage control"))
        << w->layoutPanel->text().toStdString();
    ASSERT_TRUE(w->btnCarriageControl->isVisibleTo(w.get()));

    // The offer's button turns carriage control on, and the next pass gives three pages and hides
    // the offer.
    w->btnCarriageControl->click();
    RunLayout(*w);
    EXPECT_EQ(w->PagePrinter().PageCount(), 3);
    EXPECT_FALSE(w->btnCarriageControl->isVisibleTo(w.get()));
    EXPECT_FALSE(w->layoutPanel->isVisibleTo(w.get()));

    // Another report starts without it; the listing's entry brings it back.
    const std::string plain = WriteReport("plain.txt", 2);
    OnNextModal<QFileDialog>([&](QFileDialog* d) { PickFile(d, QString::fromStdString(plain)); });
    w->actOpen->trigger();
    RunLayout(*w);
    EXPECT_FALSE(w->CarriageControl);
    EXPECT_EQ(w->PagePrinter().PageCount(), 2);
    ASSERT_EQ(w->dxHistory->count(), 2);
    // Index 0 is the plain report just opened; index 1 is the listing, whose entry brings carriage
    // control back.
    w->dxHistory->SetItemIndex(1);
    RunLayout(*w);
    EXPECT_TRUE(w->CarriageControl);
    EXPECT_EQ(w->PagePrinter().PageCount(), 3);
    w->dxHistory->SetItemIndex(0);
    RunLayout(*w);
    EXPECT_FALSE(w->CarriageControl);
}

TEST_F(ReportReading, FindTellsOfATextOnlyPastTheRightMargin) {
    const std::string line = std::string(240, '.') + " needle at the end";
    // After 240 dots at size 10, the word "needle" lies past the right margin of page 2.
    auto w = Start({temp.Write("cut.txt", "first page\n\fsecond page\n" + line + "\n")});
    w->dxFontSize->SetText("10");
    RunLayout(*w);
    ASSERT_EQ(w->PagePrinter().PageCount(), 2);
    ASSERT_EQ(w->PagePrinter().PageNumber(), 1);
    w->actFind->trigger();
    // Upper-case input still finds the lower-case word, so the search ignores case here.
    QTest::keyClicks(w->findBar->edFind, "NEEDLE");
    // The search runs in the background; results are read only once it stops.
    ASSERT_TRUE(WaitFor([&] { return !w->findBar->Searching(); }));
    // Nothing matches on the page itself, yet the window turns to page 2 and the hint quotes the
    // whole line.
    EXPECT_TRUE(w->findBar->Matches().empty());
    EXPECT_EQ(w->PagePrinter().PageNumber(), 2);
    EXPECT_EQ(w->pageStatusPanel->text(), "Page 2 of 2");
    EXPECT_EQ(w->hintPanel->text(),
              "page 2, past the right margin: " + QString::fromStdString(line));
    EXPECT_EQ(w->findBar->lblCount->text(), "1 of 1 past margin");

    // Found nowhere: nothing said.
    QTest::keyClicks(w->findBar->edFind, "X");
    ASSERT_TRUE(WaitFor([&] { return !w->findBar->Searching(); }));
    EXPECT_EQ(w->hintPanel->text(), "");
    EXPECT_EQ(w->findBar->lblCount->text(), "0 of 0");
}

}  // namespace
}  // namespace cvp::shell::testing

namespace cvp::shell::testing {
namespace {

// Lines of a laid-out page as UTF-8 strings, converted from the UTF-16 text in its graphic.
std::vector<std::string> PageTexts(TfrmPreview& w, int page) {
    std::vector<std::string> out;
    for (const auto& line :
         cvp::pageprinter::ReadPageText(w.PagePrinter().PageGraphic(page)->bytes))
        out.push_back(QString::fromStdU16String(line.text).toStdString());
    return out;
}

TEST_F(ReportReading, ControlCharactersAreReadUnlessRawAndRawReadsTheFileAgain) {
    // A typescript line rewritten by CRs, nroff's bold, and a terminal colour.
    auto w = Start(
        {temp.Write("typescript.txt", "10%\r55%\r100%\nN\bNA\bAM\bME\bE\n\x1b[31mred\x1b[0m\n")});
    RunLayout(*w);
    // Read normally, each CR rewrites the line so only its last piece stays, backspace overstrikes
    // collapse to single letters, and the colour escape is dropped.
    EXPECT_EQ(PageTexts(*w, 1), (std::vector<std::string>{"100%", "NAME", "red"}));

    OnNextModal<TfrmPageSetup>([](TfrmPageSetup* d) {
        d->chkRawControls->click();
        d->btnOK->click();
    });
    w->actPageSetup->trigger();
    RunLayout(*w);
    // Raw, every CR ends a line again and the other controls are drawn.
    const auto raw = PageTexts(*w, 1);
    // Five lines: the three pieces split at each CR, the overstruck line as it is, and the colour
    // line.
    ASSERT_EQ(raw.size(), 5u);
    EXPECT_EQ(raw[0], "10%");
    EXPECT_EQ(raw[2], "100%");
    EXPECT_EQ(raw[3], "N\bNA\bAM\bME\bE");
}

TEST_F(ReportReading, ADosFormIsReadAsCp437AndTheStatusBarSaysSo) {
    // A CP437 frame with its rules: not UTF-8, and box drawing in Windows-1252.
    const std::string form =
        "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xBF\n\xB3 Form \xB3\n"
        "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xD9\n";
    auto w = Start({temp.Write("form.txt", form)});
    RunLayout(*w);
    // The bytes are not valid UTF-8, and reading them as CP437 gives this box top.
    EXPECT_EQ(PageTexts(*w, 1).front(), "┌──────┐");
    EXPECT_TRUE(w->noticePanel->isVisible());
    // The notice names the encoding the window fell back to.
    EXPECT_EQ(w->noticePanel->text(), "Read as CP437");
}

}  // namespace
}  // namespace cvp::shell::testing
