#pragma once
// A small drawing of a page for the Page Setup dialog: grey text lines inset
// by the margins, dotted corner marks, and the border lines the user chose.
// A click on a side toggles the line drawn there. Header and footer texts
// are written small in the margins above and below the text lines.

#include <QColor>
#include <QFlags>
#include <QList>
#include <QString>
#include <QWidget>

class QPainter;

namespace cvp::shell {

class TBorderPage : public QWidget {
    Q_OBJECT
public:
    enum TBorderLine { blLeft = 1, blTop = 2, blRight = 4, blBottom = 8 };
    Q_DECLARE_FLAGS(TBorderLines, TBorderLine)
    enum TOrientation { paPortrait, paLandscape };

    // One column of a header or footer; the columns share the width evenly.
    struct TMarginText {
        QString text;
        Qt::Alignment alignment = Qt::AlignLeft;
        bool operator==(const TMarginText&) const = default;
    };

    explicit TBorderPage(QWidget* parent = nullptr);

    TOrientation Orientation() const { return orientation_; }
    void SetOrientation(TOrientation value);
    TBorderLines BorderLines() const { return borderLines_; }
    // Refused while AllowChange is false.
    void SetBorderLines(TBorderLines value);
    bool Paragraphs() const { return paragraphs_; }
    void SetParagraphs(bool value);
    bool EnabledBorderLines() const { return enabledBorderLines_; }
    void SetEnabledBorderLines(bool value);
    QColor TextColor() const { return textColor_; }
    void SetTextColor(const QColor& value);
    QColor BorderLineColor() const { return borderLineColor_; }
    void SetBorderLineColor(const QColor& value);
    Qt::PenStyle BorderLineStyle() const { return borderLineStyle_; }
    void SetBorderLineStyle(Qt::PenStyle value);
    bool AllowChange() const { return allowChange_; }
    void SetAllowChange(bool value) { allowChange_ = value; }
    // Insets of the text lines, in pixels.
    int LeftMargin() const { return leftMargin_; }
    void SetLeftMargin(int value);
    int TopMargin() const { return topMargin_; }
    void SetTopMargin(int value);
    int RightMargin() const { return rightMargin_; }
    void SetRightMargin(int value);
    int BottomMargin() const { return bottomMargin_; }
    void SetBottomMargin(int value);
    // The page's background.
    QColor Color() const { return color_; }
    void SetColor(const QColor& value);

    const QList<TMarginText>& HeaderText() const { return header_; }
    void SetHeaderText(const QList<TMarginText>& columns);
    const QList<TMarginText>& FooterText() const { return footer_; }
    void SetFooterText(const QList<TMarginText>& columns);

    // Where a press toggles each line, and where the line is drawn.
    QRect HitRect(TBorderLine line) const;
    QSize sizeHint() const override { return {129, 132}; }

    // Paints the whole control; the painter's device is the control's size.
    void PaintPage(QPainter& painter);

signals:
    // A click toggled a border line.
    void BorderLineClick();
    // Painting has ended; the painter is still open on the control.
    void Paint(QPainter* painter);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void PaintCornerMarks(QPainter& painter);
    void PaintTextLines(QPainter& painter);
    void PaintBorderLine(QPainter& painter, TBorderLine line);
    void PaintMarginText(QPainter& painter, const QList<TMarginText>& columns, bool atTop);
    void SetInset(int& field, int value);

    TOrientation orientation_ = paPortrait;
    TBorderLines borderLines_;
    bool paragraphs_ = false;
    bool enabledBorderLines_ = true;
    QColor textColor_{192, 192, 192};
    QColor borderLineColor_{Qt::black};
    Qt::PenStyle borderLineStyle_ = Qt::SolidLine;
    bool allowChange_ = true;
    int leftMargin_ = 0;
    int topMargin_ = 0;
    int rightMargin_ = 0;
    int bottomMargin_ = 0;
    QColor color_{Qt::white};
    QList<TMarginText> header_, footer_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TBorderPage::TBorderLines)

}  // namespace cvp::shell
