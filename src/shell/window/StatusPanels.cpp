// The status bar: page status, page navigation, layout progress, the hint,
// what reading and laying out the report found, and the state indicator.

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "shell/bars/TBarCombo.h"
#include "shell/preview/TPreviewPanel.h"
#include "shell/window/TfrmPreview.h"

namespace cvp::shell {

namespace {

// The label is 18 px square, leaving 4 px on each side of the 10 px light.
constexpr int kLightBox = 18;
constexpr int kLightDiameter = 10;

// A small round light, like a device's power lamp.
QPixmap StateLight(const QColor& colour, qreal ratio) {
    // Side in device pixels, rounded: at ratio 1.5, 10 × 1.5 + 0.5 = 15.5 gives 15, which the
    // pixmap reports as 10 logical pixels.
    const int side = static_cast<int>(kLightDiameter * ratio + 0.5);
    QPixmap light(side, side);
    light.setDevicePixelRatio(ratio);
    light.fill(Qt::transparent);
    QPainter painter(&light);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour.darker(140), 1));
    painter.setBrush(colour);
    // Inset half a pixel and drawn one pixel narrower, so the 1 px pen's stroke lies inside the 10
    // px square.
    painter.drawEllipse(QRectF(0.5, 0.5, kLightDiameter - 1, kLightDiameter - 1));
    return light;
}

}  // namespace

void TfrmPreview::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    QFont small = bar->font();
    small.setPointSize(8);
    // Set on the bar, this font also reaches the panels below, which are created as the bar's
    // children.
    bar->setFont(small);
    bar->setSizeGripEnabled(true);

    pageStatusPanel = new QLabel("Page 0 of 0", bar);
    pageStatusPanel->setObjectName("pageStatusPanel");
    pageStatusPanel->setAlignment(Qt::AlignCenter);
    // A fixed width keeps the panel's size whatever its text grows to.
    pageStatusPanel->setFixedWidth(125);

    pageNoBar = new QToolBar("PageNo", bar);
    pageNoBar->setObjectName("PageNo");
    pageNoBar->setMinimumWidth(140);
    pageNoBar->setIconSize(QSize(16, 16));
    pageNoBar->addAction(actFirstPage);
    pageNoBar->addAction(actPrevPage);
    pageNoBar->addWidget(dxGoToPage);
    pageNoBar->addAction(actNextPage);
    pageNoBar->addAction(actLastPage);

    progressBarPanel = new QToolBar("Statusbar", bar);
    progressBarPanel->setObjectName("Statusbar");
    dxProgressBar1 = new QProgressBar(progressBarPanel);
    dxProgressBar1->setObjectName("dxProgressBar1");
    dxProgressBar1->setRange(0, 100);
    dxProgressBar1->setValue(0);
    dxProgressBar1->setFixedWidth(100);
    progressBarPanel->addWidget(dxProgressBar1);
    // Starts hidden, as do noticePanel, layoutPanel and btnCarriageControl; ShowLayoutMessages
    // shows or hides layoutPanel and the button.
    progressBarPanel->setVisible(false);

    hintPanel = new QLabel(bar);
    hintPanel->setObjectName("hintPanel");
    hintPanel->setTextFormat(Qt::PlainText);

    noticePanel = new QLabel(bar);
    noticePanel->setObjectName("noticePanel");
    noticePanel->setTextFormat(Qt::PlainText);
    noticePanel->setVisible(false);

    layoutPanel = new QLabel(bar);
    layoutPanel->setObjectName("layoutPanel");
    layoutPanel->setTextFormat(Qt::PlainText);
    // The whole text is in the tip: a long one must not widen the window.
    layoutPanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layoutPanel->setVisible(false);

    btnCarriageControl = new QToolButton(bar);
    btnCarriageControl->setObjectName("btnCarriageControl");
    btnCarriageControl->setText("Read as carriage control");
    btnCarriageControl->setToolTip(
        "Read the first column of this report as carriage control (1 starts a page)");
    btnCarriageControl->setAutoRaise(true);
    btnCarriageControl->setVisible(false);
    // The button only turns carriage control on; ShowLayoutMessages hides it again once
    // CarriageControl is set.
    connect(btnCarriageControl, &QToolButton::clicked, this, [this] { SetCarriageControl(true); });

    stateIndicator = new QLabel(bar);
    stateIndicator->setObjectName("stateIndicator");
    stateIndicator->setFixedSize(kLightBox, kLightBox);
    stateIndicator->setAlignment(Qt::AlignCenter);

    // The panels sit left to right in this order. Spare width goes 1:2 to hintPanel and
    // layoutPanel: with 300 px to spare, that is 100 and 200.
    bar->addWidget(pageStatusPanel);
    bar->addWidget(pageNoBar);
    bar->addWidget(progressBarPanel);
    bar->addWidget(hintPanel, 1);
    bar->addWidget(noticePanel);
    bar->addWidget(layoutPanel, 2);
    bar->addWidget(btnCarriageControl);
    bar->addWidget(stateIndicator);
}

void TfrmPreview::SetStateIndicator(bool red) {
    // Redrawn at the label's device pixel ratio, so the light stays sharp on dense screens: red
    // with "Laying out the document", green with "Ready".
    stateRed_ = red;
    stateIndicator->setPixmap(StateLight(red ? QColor(214, 40, 40) : QColor(46, 170, 60),
                                         stateIndicator->devicePixelRatioF()));
    stateIndicator->setToolTip(red ? "Laying out the document" : "Ready");
    stateIndicator->repaint();
}

void TfrmPreview::ShowLayoutMessages(const std::vector<std::string>& messages) {
    QStringList texts;
    for (const std::string& message : messages)
        texts.append(QString::fromStdString(message));
    // Messages "A" and "B" show as "A; B" on one line, and the tip lists them one per line; with
    // no messages the panel is hidden.
    layoutPanel->setText(texts.join("; "));
    layoutPanel->setToolTip(texts.join("\n"));
    layoutPanel->setVisible(!texts.isEmpty());
    // Offered only while the last layout found the report looks like carriage control and it is
    // not already read that way.
    btnCarriageControl->setVisible(LastLayout.looksLikeAsa && !CarriageControl);
}

void TfrmPreview::ShowPageStatus(int pageNumber) {
    const auto& pp = PagePrinter();
    // In sheet view the count is of sheets, not pages, and a zero pageNumber takes the sheet on
    // show.
    if (previewPanel && previewPanel->SheetView()) {
        const int shown = pageNumber != 0 ? pageNumber : previewPanel->ShownSheet();
        pageStatusPanel->setText(
            QString("Sheet %1 of %2").arg(shown).arg(previewPanel->SheetCount()));
        return;
    }
    // During a pass the page on show is the one the user turned to, not the
    // one being laid out.
    const int shown = pageNumber != 0 ? pageNumber
                      : previewPanel  ? previewPanel->ShownPage()
                                      : pp.PageNumber();
    pageStatusPanel->setText(QString("Page %1 of %2").arg(shown).arg(pp.PageCount()));
}

}  // namespace cvp::shell
