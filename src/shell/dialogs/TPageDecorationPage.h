#pragma once
// Page Setup's "Header and Footer" tab: a preset, the left, centre and right
// text of the header and the footer with a menu of macros beside each box,
// their font, line numbers and green-bar bands. Like the dialog it only edits
// its controls; Fill and Decoration carry the page printer's value.

#include <QList>
#include <QWidget>

#include "pageprinter/FriendlyFormat.h"
#include "pageprinter/PageDecoration.h"
#include "shell/dialogs/TBorderPage.h"

class QComboBox;
class QLineEdit;
class QSpinBox;
class QToolButton;

namespace cvp::shell {

class TPageDecorationPage : public QWidget {
    Q_OBJECT
public:
    explicit TPageDecorationPage(QWidget* parent = nullptr);

    // "None", "Page N", "File name · date · Page N of M", then "Custom",
    // shown while the texts are no preset's.
    QComboBox* cbPreset = nullptr;
    QLineEdit* edHeaderLeft = nullptr;
    QLineEdit* edHeaderCentre = nullptr;
    QLineEdit* edHeaderRight = nullptr;
    QLineEdit* edFooterLeft = nullptr;
    QLineEdit* edFooterCentre = nullptr;
    QLineEdit* edFooterRight = nullptr;
    // Beside each box, in the same order: a menu of macros put in at its cursor.
    QList<QToolButton*> macroButtons;
    QComboBox* cbFont = nullptr;  // the report's font or its bold
    QComboBox* cbLineNumbers = nullptr;
    QSpinBox* edFirstLineNumber = nullptr;
    QComboBox* cbBars = nullptr;
    QComboBox* cbBarColour = nullptr;

    void Fill(const cvp::pageprinter::TPageDecoration& decoration);
    cvp::pageprinter::TPageDecoration Decoration() const;
    void ChoosePreset(cvp::pageprinter::THeaderPreset preset);

    // What the picture of the page shows for the macros: the text area's
    // width (which the columns share), the file, date and printer, and the
    // page count.
    void SetSample(double textAreaWidth, const cvp::pageprinter::TMacroValues& values, int pages);
    // The header or footer columns as page 1 shows them.
    QList<TBorderPage::TMarginText> SampleHeader() const;
    QList<TBorderPage::TMarginText> SampleFooter() const;

signals:
    // Any choice changed, by the user or by Fill.
    void Changed();

private:
    QList<TBorderPage::TMarginText> Sample(const cvp::pageprinter::THeaderLine& line) const;
    void PresetChosen(int index);
    void SyncPreset();
    void SetBarLines(int lines);

    QList<QLineEdit*> boxes_;
    double sampleWidth_ = 1;
    cvp::pageprinter::TMacroValues sampleValues_;
    int samplePages_ = 1;
    bool filling_ = false;
};

}  // namespace cvp::shell
