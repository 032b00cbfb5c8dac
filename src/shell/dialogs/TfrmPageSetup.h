#pragma once
// The Page Setup dialog: margins, border lines, orientation and page numbers,
// with a drawing of the page that follows the choices, the header, footer,
// line numbers and bands (TPageDecorationPage), and how a report's long lines
// and control characters are laid out. It only edits its
// controls; the Page Setup command fills them and writes them back.

#include <QDialog>
#include <map>
#include <optional>
#include <utility>

#include "pageprinter/PaperMetrics.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace cvp::shell {

class TBorderPage;
class TPageDecorationPage;

class TfrmPageSetup : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPageSetup(QWidget* parent = nullptr, const QString& skinName = {});

    QWidget* dxRibbon1 = nullptr;

    QTabWidget* cxPageControl1 = nullptr;
    QDoubleSpinBox* edTop = nullptr;
    QDoubleSpinBox* edBottom = nullptr;
    QDoubleSpinBox* edLeft = nullptr;
    QDoubleSpinBox* edRight = nullptr;
    QPushButton* btnTop = nullptr;
    QPushButton* btnBottom = nullptr;
    QPushButton* btnLeft = nullptr;
    QPushButton* btnRight = nullptr;
    // Checked while the "Page N" preset is chosen; checking it chooses that
    // preset, clearing it chooses none.
    QCheckBox* chkPageNumbers = nullptr;
    QRadioButton* btnPortrait = nullptr;
    QRadioButton* btnLandscape = nullptr;
    TBorderPage* borderPage = nullptr;
    // The "Header and Footer" page.
    TPageDecorationPage* decorationPage = nullptr;
    // The Report page.
    QComboBox* cbLongLines = nullptr;  // "Cut" or "Wrap"
    QSpinBox* edMinFontSize = nullptr;
    QCheckBox* chkCarriageControl = nullptr;
    QCheckBox* chkRawControls = nullptr;
    QCheckBox* chkKeepBlankPages = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // The paper the margins are measured on, lying as `landscape` says. The
    // fields then reach no further than the paper, and OK refuses margins
    // that leave no room for text on the paper as the chosen orientation
    // lays it.
    void SetPaper(const cvp::pageprinter::TPaperMetrics& paper, bool landscape);
    // Fills a margin field. A field left as filled gives back this value
    // exactly, not the value rounded to the field's decimals.
    void FillMargin(QDoubleSpinBox* field, double value);
    double MarginValue(const QDoubleSpinBox* field) const;
    // Selects Portrait or Landscape and turns the drawing to match.
    void FillOrientation(bool landscape);
    bool WrapLongLines() const;
    void FillWrapLongLines(bool wrap);
    // Why OK cannot take the margins as they are; nothing when it can.
    std::optional<QString> MarginProblem() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormShow();
    void actExecute(QObject* sender);
    void SyncBorderLines();
    void edMarginChange(QDoubleSpinBox* sender);
    void btnOKClick();
    void LayOutPage();
    void BuildReportPage();
    void DecorationChanged();
    // The message and the field to correct.
    std::optional<std::pair<QString, QDoubleSpinBox*>> FindMarginProblem() const;

    struct Filled {
        double shown;
        double exact;
    };
    std::map<const QDoubleSpinBox*, Filled> filled_;
    // The paper lying portrait, once known.
    std::optional<cvp::pageprinter::TPaperMetrics> portraitPaper_;
};

}  // namespace cvp::shell
