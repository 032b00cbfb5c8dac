// The job choices of the Print dialog and of the printer's properties against
// a private CUPS scheduler: what each queue offers, what reaches the job and
// its output, what is kept per printer, and the keys that reach every control.

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <map>
#include <set>

#include "helpers/TwoTrayPpd.h"
#include "shell/dialogs/TDevicePropertiesDialog.h"
#include "shell/dialogs/TPageHandlingPage.h"
#include "shell/dialogs/TPaperQualityBox.h"
#include "shell/dialogs/TPrinterGroup.h"
#include "shell/dialogs/TTwoSidedBox.h"
#include "shell/dialogs/TfrmPrint.h"
#include "shell/dialogs/TfrmPrintSetup.h"
#include "shell/support/CupsWindowTest.h"

namespace cvp::shell::testing {
namespace {

using cvp::printing::GlobalPrinter;
using cvp::printing::TPrinterOrientation;
using Attributes = std::map<std::string, std::string>;

// Collects the display text of every item in order, both for comparing whole lists and for naming
// the items in a failure message.
QStringList Items(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->itemText(i));
    return items;
}

// Picks the item whose data equals value; findData gives -1 when no item carries it, and the
// failed ASSERT then prints the items and returns from this helper only, so the test itself runs
// on.
void Choose(QComboBox* list, const QString& value) {
    const int index = list->findData(value);
    ASSERT_GE(index, 0) << value.toStdString() << " in " << Items(list).join(", ").toStdString();
    list->setCurrentIndex(index);
}

// The same for items whose data is an int, such as pages per sheet, where Choose(list, 4) picks
// the item shown as "4".
void Choose(QComboBox* list, int value) {
    const int index = list->findData(value);
    ASSERT_GE(index, 0) << value;
    list->setCurrentIndex(index);
}

// The current item's data as a string, the form that is compared with job attributes such as
// "monochrome" or "bottom".
QString Value(const QComboBox* list) {
    return list->currentData().toString();
}

// The standard queues and "Trays": two trays, three qualities, one side only.
class PrintChoices : public CupsWindowTest {
protected:
    // The base setup runs first; the Trays queue is added only when a server exists and no earlier
    // start error is recorded, and a refused queue leaves the server's error in startError_.
    static void SetUpTestSuite() {
        CupsWindowTest::SetUpTestSuite();
        if (server_ && startError_.empty() &&
            !server_->AddQueue({"Trays", "A4", cvp::test::WriteTwoTrayPpd(server_->Dir())}))
            startError_ = server_->Error();
    }

    // Opens the Print dialog over the window and acts on it.
    void InPrintDialog(TfrmPreview& w, const std::function<void(TfrmPrint*)>& act) {
        // Stays false unless the handler ran, so a Print dialog that never opened fails the ASSERT
        // below.
        bool seen = false;
        // Registered before the trigger, because the dialog is reached only through this handler.
        OnNextModal<TfrmPrint>([&](TfrmPrint* d) {
            seen = true;
            act(d);
        });
        w.actPrint->trigger();
        ASSERT_TRUE(seen);
        // The dialog may ask for a layout when it closes; running that pass here keeps the window
        // settled for the next dialog and the next check.
        if (w.LayoutRequested())
            RunLayout(w);
    }

    // Attributes of the scheduler's most recent job, by name; a missing attribute reads as an
    // empty string through operator[].
    Attributes LastJob() {
        return cvp::test::JobAttributes(*server_, cvp::test::LastJobId(*server_));
    }
};

// The first queue is Office_A4, and the later part switches to Trays to compare what each offers.
TEST_F(PrintChoices, EachQueueShowsWhatItOffers) {
    auto w = Start({WriteReport("two.txt", 2)});
    RunLayout(*w);
    InPrintDialog(*w, [&](TfrmPrint* d) {
        QTabWidget* tabs = d->cxPageControl1;
        // ASSERT, because the tab texts below are read by index.
        ASSERT_EQ(tabs->count(), 3);
        EXPECT_EQ(tabs->tabText(0), "Gene&ral");
        EXPECT_EQ(tabs->tabText(1), "Page &Handling");
        EXPECT_EQ(tabs->tabText(2), "Paper and Qualit&y");
        EXPECT_EQ(tabs->currentIndex(), 0);
        TTwoSidedBox* sides = d->pageHandling->twoSided;
        TPaperQualityBox* paper = d->paperQuality;

        // Office_A4: two-sided, one quality, two colour modes, no trays.
        EXPECT_TRUE(sides->chkTwoSided->isEnabled());
        EXPECT_FALSE(sides->chkTwoSided->isChecked());
        EXPECT_TRUE(sides->lblOneSidedOnly->isHidden());
        EXPECT_FALSE(sides->rbLongEdge->isEnabled()) << "no edge to choose while one-sided";
        EXPECT_TRUE(paper->cmbPaperSource->isHidden());
        EXPECT_TRUE(paper->cmbPrintQuality->isHidden());
        EXPECT_FALSE(paper->cmbColour->isHidden());
        // Nothing is kept yet, so the colour list stands on the queue's default rather than the
        // first item.
        EXPECT_EQ(Value(paper->cmbColour), "monochrome") << "the queue's default";
        EXPECT_EQ(Items(d->pageHandling->cmbPagesPerSheet),
                  QStringList({"1", "2", "4", "6", "9", "16"}));
        // Eight orders are offered; the first is the one shown.
        EXPECT_EQ(d->pageHandling->cmbPageOrder->count(), 8);
        EXPECT_EQ(d->pageHandling->cmbPageOrder->currentText(), "Left to right, top to bottom");
        EXPECT_EQ(Items(d->pageHandling->cmbPageSet),
                  QStringList({"All pages", "Odd pages", "Even pages"}));
        // Order and borders only mean something with several pages a sheet.
        EXPECT_FALSE(d->pageHandling->cmbPageOrder->isEnabled());
        EXPECT_FALSE(d->pageHandling->chkPageBorders->isEnabled());
        // Four a sheet switches order and borders on; with one a sheet they stay disabled.
        Choose(d->pageHandling->cmbPagesPerSheet, 4);
        EXPECT_TRUE(d->pageHandling->cmbPageOrder->isEnabled());
        EXPECT_TRUE(d->pageHandling->chkPageBorders->isEnabled());

        // Trays: one side only, said why; its trays and qualities listed.
        ChooseByKeys(d->printerGroup->cmbPrnName, "Trays");
        // Trays is one-sided, so the box is both disabled and left unchecked, and the label below
        // says why.
        EXPECT_FALSE(sides->chkTwoSided->isEnabled());
        EXPECT_FALSE(sides->chkTwoSided->isChecked());
        EXPECT_FALSE(sides->lblOneSidedOnly->isHidden());
        EXPECT_EQ(sides->lblOneSidedOnly->text(), "This printer prints on one side only.");
        EXPECT_EQ(d->pageHandling->cmbPagesPerSheet->currentText(), "1")
            << "another printer shows its own choices";
        ASSERT_FALSE(paper->cmbPaperSource->isHidden());
        EXPECT_EQ(Items(paper->cmbPaperSource), QStringList({"Printer's choice", "Top", "Bottom"}));
        EXPECT_EQ(Items(paper->cmbPaperType),
                  QStringList({"Printer's choice", "Stationery", "Photographic glossy"}));
        // Quality has no "Printer's choice" item, unlike source and type, and starts on the
        // queue's "normal".
        EXPECT_EQ(Items(paper->cmbPrintQuality), QStringList({"Draft", "Normal", "High"}));
        EXPECT_EQ(Value(paper->cmbPrintQuality), "normal");
        // The label stays hidden because Trays has choices to show.
        EXPECT_TRUE(paper->lblNoChoice->isHidden());
        // Cancel, so that nothing reaches the queue.
        d->btnCancel->click();
    });
}

// Office_A4 gets sides and pages per sheet; Trays then gets tray, type, quality and a hold.
TEST_F(PrintChoices, TheChoicesReachTheJobAndItsSheets) {
    auto w = Start({WriteReport("four.txt", 4)});
    RunLayout(*w);
    InPrintDialog(*w, [&](TfrmPrint* d) {
        // Turning two-sided on in the default portrait picks the long edge, the value the job is
        // expected to carry.
        d->pageHandling->twoSided->chkTwoSided->click();
        Choose(d->pageHandling->cmbPagesPerSheet, 2);
        d->btnOK->click();
        EXPECT_FALSE(d->isVisible());
    });
    // Printed gives the queue's output, which PdfInfo reads below.
    const std::string out = Printed("Office_A4");
    EXPECT_EQ(LastJob()["sides"], "two-sided-long-edge");
    // Four report pages at two a sheet make two sheets.
    EXPECT_EQ(PdfInfo(out, "Pages"), "2") << "two pages a sheet";

    InPrintDialog(*w, [&](TfrmPrint* d) {
        ChooseByKeys(d->printerGroup->cmbPrnName, "Trays");
        Choose(d->paperQuality->cmbPaperSource, "bottom");
        Choose(d->paperQuality->cmbPrintQuality, "high");
        Choose(d->paperQuality->cmbPaperType, "photographic-glossy");
        // Holding the job shows as job-hold-until "indefinite".
        d->chkHold->click();
        d->btnOK->click();
        EXPECT_FALSE(d->isVisible());
    });
    Attributes job = LastJob();
    EXPECT_EQ(job["media-source"], "bottom");
    EXPECT_EQ(job["media-type"], "photographic-glossy");
    EXPECT_EQ(job["print-quality"], "high");
    EXPECT_EQ(job["job-hold-until"], "indefinite");
    // The held job never prints; cancelling all jobs clears it from the scheduler.
    server_->Run({"cancel", "-a"});
}

// A kept tray that Trays does not offer, since its trays are top and bottom.
TEST_F(PrintChoices, AChoiceTheQueueRefusesIsSaidAndTheDialogStays) {
    // Written before Start, so the dialog reads "middle" as Trays' kept source.
    QSettings(QSettings::IniFormat, QSettings::UserScope, "Corvane", "cvPreview")
        .setValue("Print/Trays/MediaSource", "middle");
    auto w = Start({WriteReport("two.txt", 2)});
    RunLayout(*w);
    InPrintDialog(*w, [&](TfrmPrint* d) {
        ChooseByKeys(d->printerGroup->cmbPrnName, "Trays");
        QComboBox* source = d->paperQuality->cmbPaperSource;
        EXPECT_FALSE(source->isHidden()) << "the kept tray stays in view";
        // The kept value is selected even though the queue does not list it.
        EXPECT_EQ(Value(source), "middle");
        QString said;
        OnNextModal<QMessageBox>([&](QMessageBox* box) {
            said = box->text();
            box->accept();
        });
        // The queue refuses "middle": the message names the attribute and the value and lists what
        // is offered, and the dialog stays open.
        d->btnOK->click();
        EXPECT_TRUE(said.contains("media-source \"middle\"")) << said.toStdString();
        EXPECT_TRUE(said.contains("top, bottom")) << said.toStdString();
        EXPECT_TRUE(d->isVisible());
        // With an offered tray OK goes through, and the job carries "top".
        Choose(source, "top");
        d->btnOK->click();
        EXPECT_FALSE(d->isVisible());
    });
    Printed("Trays");
    EXPECT_EQ(LastJob()["media-source"], "top");
}

// Edits on two printers in one dialog, then a cancelled dialog, then what a third dialog and the
// user settings show.
TEST_F(PrintChoices, ChoicesAreKeptPerPrinterForTheNextDialog) {
    auto w = Start({WriteReport("two.txt", 2)});
    RunLayout(*w);
    InPrintDialog(*w, [&](TfrmPrint* d) {
        TPageHandlingPage* page = d->pageHandling;
        page->twoSided->chkTwoSided->click();
        page->twoSided->rbShortEdge->click();
        Choose(page->cmbPagesPerSheet, 4);
        Choose(page->cmbPageOrder, "tblr");
        Choose(page->cmbPageSet, "odd");
        page->chkPageBorders->click();
        d->chkReverse->click();
        d->chkHold->click();
        // Trays gets its own source; switching back to Office_A4 must not lose the edits made
        // there.
        ChooseByKeys(d->printerGroup->cmbPrnName, "Trays");
        Choose(d->paperQuality->cmbPaperSource, "bottom");
        ChooseByKeys(d->printerGroup->cmbPrnName, "Office_A4");
        EXPECT_EQ(page->cmbPagesPerSheet->currentText(), "4") << "edits stay while it is open";
        d->btnOK->click();
        EXPECT_FALSE(d->isVisible());
    });
    // Jobs are cleared so that none of them print.
    server_->Run({"cancel", "-a"});
    // Cancel keeps nothing.
    InPrintDialog(*w, [&](TfrmPrint* d) {
        // Changed to nine, then cancelled: the next dialog must still show four.
        Choose(d->pageHandling->cmbPagesPerSheet, 9);
        d->btnCancel->click();
    });
    InPrintDialog(*w, [&](TfrmPrint* d) {
        TPageHandlingPage* page = d->pageHandling;
        EXPECT_TRUE(page->twoSided->chkTwoSided->isChecked());
        EXPECT_TRUE(page->twoSided->rbShortEdge->isChecked());
        EXPECT_EQ(page->cmbPagesPerSheet->currentText(), "4");
        EXPECT_EQ(Value(page->cmbPageOrder), "tblr");
        EXPECT_EQ(Value(page->cmbPageSet), "odd");
        EXPECT_TRUE(page->chkPageBorders->isChecked());
        EXPECT_TRUE(d->chkReverse->isChecked());
        // Hold is the only choice here that is not brought back.
        EXPECT_FALSE(d->chkHold->isChecked()) << "holding is the choice of one job";
        ChooseByKeys(d->printerGroup->cmbPrnName, "Trays");
        EXPECT_EQ(Value(d->paperQuality->cmbPaperSource), "bottom");
        // Trays has no kept pages per sheet, so it shows one, not Office_A4's four.
        EXPECT_EQ(page->cmbPagesPerSheet->currentText(), "1");
        d->btnCancel->click();
    });
    // Settings are kept under Print/<queue>/<setting>, in the same user file the other tests write
    // to.
    QSettings user(QSettings::IniFormat, QSettings::UserScope, "Corvane", "cvPreview");
    EXPECT_EQ(user.value("Print/Office_A4/Sides").toString(), "two-sided-short-edge");
    EXPECT_EQ(user.value("Print/Office_A4/NumberUp").toInt(), 4);
    EXPECT_EQ(user.value("Print/Trays/MediaSource").toString(), "bottom");
    // Trays' pages per sheet was never moved off the default, so no key is written and the queue's
    // own default still rules.
    EXPECT_FALSE(user.contains("Print/Trays/NumberUp")) << "a default is left open";
}

TEST_F(PrintChoices, AChoiceLeftOnTheDefaultFollowsTheQueue) {
    auto w = Start({WriteReport("two.txt", 2)});
    RunLayout(*w);
    // The queue's own defaults, as its administrator sets them.
    auto setDefaults = [&](const char* numberUp, const char* duplex) {
        ASSERT_EQ(server_->Run({"lpadmin", "-p", "Office_A4", "-o",
                                std::string("number-up-default=") + numberUp, "-o",
                                std::string("Duplex=") + duplex}),
                  0);
    };
    // Four a sheet and two-sided as the queue's defaults; nothing is kept yet, so the dialog shows
    // both.
    setDefaults("4", "DuplexNoTumble");
    InPrintDialog(*w, [&](TfrmPrint* d) {
        EXPECT_EQ(d->pageHandling->cmbPagesPerSheet->currentText(), "4");
        EXPECT_TRUE(d->pageHandling->twoSided->chkTwoSided->isChecked());
        // One-sided is chosen against the queue; four a sheet is left as it is.
        d->pageHandling->twoSided->chkTwoSided->click();
        d->btnOK->click();
    });
    Printed("Office_A4");
    EXPECT_EQ(LastJob()["sides"], "one-sided");
    // With the queue back at one a sheet the dialog follows it, but two-sided stays off because
    // the kept one-sided choice wins over the queue's DuplexNoTumble.
    setDefaults("1", "DuplexNoTumble");
    InPrintDialog(*w, [&](TfrmPrint* d) {
        EXPECT_EQ(d->pageHandling->cmbPagesPerSheet->currentText(), "1");
        EXPECT_FALSE(d->pageHandling->twoSided->chkTwoSided->isChecked());
        d->btnCancel->click();
    });
    // Puts the queue's defaults back for the tests that follow.
    setDefaults("1", "None");
}

TEST_F(PrintChoices, TurningTwoSidedOnChoosesTheEdgeByOrientation) {
    auto w = Start({WriteReport("two.txt", 2)});
    RunLayout(*w);
    // Page Setup's turn switches Auto Scale off, so that the layout keeps it.
    w->AutoFit = false;
    for (const auto orientation :
         {TPrinterOrientation::poLandscape, TPrinterOrientation::poPortrait}) {
        // Landscape expects the short edge, portrait the long edge.
        const bool wide = orientation == TPrinterOrientation::poLandscape;
        SCOPED_TRACE(wide ? "landscape" : "portrait");
        // Cleared each round, so an edge kept by the landscape round cannot decide the portrait
        // one.
        QSettings(QSettings::IniFormat, QSettings::UserScope, "Corvane", "cvPreview").clear();
        GlobalPrinter().SetOrientation(orientation);
        InPrintDialog(*w, [&](TfrmPrint* d) {
            TTwoSidedBox* sides = d->pageHandling->twoSided;
            // The edge is picked when the box is turned on, from the printer's current
            // orientation.
            sides->chkTwoSided->click();
            EXPECT_EQ(sides->rbShortEdge->isChecked(), wide);
            EXPECT_EQ(sides->rbLongEdge->isChecked(), !wide);
            EXPECT_TRUE(sides->rbShortEdge->isEnabled());
            d->btnOK->click();
        });
        Printed("Office_A4");
        // The job carries the edge that was picked, e.g. landscape gives "two-sided-short-edge".
        EXPECT_EQ(LastJob()["sides"], wide ? "two-sided-short-edge" : "two-sided-long-edge");
    }
}

// Properties reached first from Print Setup and then from the Print dialog, each showing the same
// two-sided and paper choices.
TEST_F(PrintChoices, PropertiesEditTheSameChoices) {
    auto w = Start({WriteReport("two.txt", 2)});
    RunLayout(*w);
    // From Print Setup, on Trays: one side only, its trays; OK keeps them.
    bool seen = false;
    // The Properties handler is registered inside the Print Setup one, since Properties opens from
    // that dialog.
    OnNextModal<TfrmPrintSetup>([&](TfrmPrintSetup* setup) {
        seen = true;
        ChooseByKeys(setup->printerGroup->cmbPrnName, "Trays");
        bool shown = false;
        OnNextModal<TDevicePropertiesDialog>([&](TDevicePropertiesDialog* p) {
            shown = true;
            // Fails the handler, not the test's outer flow, if the two-sided box is absent.
            ASSERT_NE(p->twoSided, nullptr);
            EXPECT_NE(p->edCopies, nullptr) << "the device settings stay";
            EXPECT_FALSE(p->twoSided->chkTwoSided->isEnabled());
            EXPECT_FALSE(p->twoSided->lblOneSidedOnly->isHidden());
            EXPECT_EQ(Items(p->paperQuality->cmbPaperSource),
                      QStringList({"Printer's choice", "Top", "Bottom"}));
            // Kept for Trays when Properties and then Print Setup close with OK.
            Choose(p->paperQuality->cmbPaperSource, "bottom");
            Choose(p->paperQuality->cmbPrintQuality, "draft");
            p->buttons->button(QDialogButtonBox::Ok)->click();
        });
        setup->printerGroup->btnProperties->click();
        EXPECT_TRUE(shown);
        setup->btnOK->click();
    });
    w->actPrintSetup->trigger();
    ASSERT_TRUE(seen);
    // Print Setup chose another printer, so its layout pass is run before Print.
    RunLayout(*w);

    // From the Print dialog: what Properties shows and leaves is the tabs'.
    InPrintDialog(*w, [&](TfrmPrint* d) {
        // Trays is now the current printer, and the Print dialog shows what Properties left.
        EXPECT_EQ(Value(d->paperQuality->cmbPaperSource), "bottom");
        EXPECT_EQ(Value(d->paperQuality->cmbPrintQuality), "draft");
        ChooseByKeys(d->printerGroup->cmbPrnName, "Office_A4");
        Choose(d->pageHandling->cmbPagesPerSheet, 2);
        bool shown = false;
        OnNextModal<TDevicePropertiesDialog>([&](TDevicePropertiesDialog* p) {
            shown = true;
            // Office_A4 has no trays, so the source list is hidden here.
            EXPECT_TRUE(p->paperQuality->cmbPaperSource->isHidden());
            // Landscape is set first, so turning two-sided on picks the short edge.
            p->cmbOrientation->setCurrentIndex(p->cmbOrientation->findText("Landscape"));
            p->twoSided->chkTwoSided->click();
            EXPECT_TRUE(p->twoSided->rbShortEdge->isChecked())
                << "landscape turns on the short edge";
            p->buttons->button(QDialogButtonBox::Ok)->click();
        });
        d->printerGroup->btnProperties->click();
        EXPECT_TRUE(shown);
        // Properties wrote straight back into the Print dialog's own tabs.
        EXPECT_TRUE(d->pageHandling->twoSided->chkTwoSided->isChecked());
        EXPECT_TRUE(d->pageHandling->twoSided->rbShortEdge->isChecked());
        EXPECT_EQ(d->pageHandling->cmbPagesPerSheet->currentText(), "2")
            << "an edit made before Properties stays";
        // Cancel, so that nothing prints.
        d->btnCancel->click();
    });
}

// Every label and check box of a tab carries a mnemonic, none twice among
// the controls that can be reached at once, and none taken by a tab.
TEST_F(PrintChoices, EveryControlHasAKeyOfItsOwn) {
    // The key check itself follows; the trailing isDefault check covers Enter.
    auto w = Start({WriteReport("two.txt", 2)});
    RunLayout(*w);
    InPrintDialog(*w, [&](TfrmPrint* d) {
        // On Trays the paper tab shows its source and quality, so more of its controls are
        // checked.
        ChooseByKeys(d->printerGroup->cmbPrnName, "Trays");
        QTabWidget* tabs = d->cxPageControl1;
        // Tab mnemonics, as combined key codes; insert's second member is false for a key already
        // taken.
        std::set<int> tabKeys;
        for (int i = 0; i < tabs->count(); ++i)
            EXPECT_TRUE(
                tabKeys.insert(QKeySequence::mnemonic(tabs->tabText(i))[0].toCombined()).second);
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            SCOPED_TRACE(tabs->tabText(i).toStdString());
            // Each tab starts from the tabs' keys alone, so two tabs may reuse a key but no
            // control may take a tab's key.
            std::set<int> keys = tabKeys;
            int controls = 0;
            // findChildren reaches every descendant of the page, not only its direct children.
            for (QWidget* widget : tabs->currentWidget()->findChildren<QWidget*>()) {
                auto* label = qobject_cast<QLabel*>(widget);
                // Only controls with their own caption count: check boxes, radio buttons and
                // labels that have a buddy.
                const bool captioned = qobject_cast<QCheckBox*>(widget) ||
                                       qobject_cast<QRadioButton*>(widget) ||
                                       (label && label->buddy());
                // Hidden controls are skipped, as they cannot be reached by key; isVisibleTo
                // judges against the tab page.
                if (!captioned || !widget->isVisibleTo(tabs->currentWidget()))
                    continue;
                const QString text = label ? label->text() : widget->property("text").toString();
                // mnemonic gives an empty sequence when the text has no "&".
                const QKeySequence key = QKeySequence::mnemonic(text);
                ++controls;
                ASSERT_FALSE(key.isEmpty()) << text.toStdString();
                EXPECT_TRUE(keys.insert(key[0].toCombined()).second) << text.toStdString();
            }
            // At least four counted controls on each tab, so that the check cannot pass on a
            // near-empty page.
            EXPECT_GE(controls, 4);
        }
        EXPECT_TRUE(d->btnOK->isDefault()) << "Enter prints";
        d->btnCancel->click();
    });
}

}  // namespace
}  // namespace cvp::shell::testing
