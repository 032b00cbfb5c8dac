// The status bar: page status, page navigation, layout progress, the hint
// and the state indicator.

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>

#include "shell/TBarCombo.h"
#include "shell/TfrmPreview.h"

namespace cvp::shell {

void TfrmPreview::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    QFont small = bar->font();
    small.setPointSize(8);
    bar->setFont(small);
    bar->setSizeGripEnabled(true);

    pageStatusPanel = new QLabel("Page 0 of 0", bar);
    pageStatusPanel->setObjectName("pageStatusPanel");
    pageStatusPanel->setAlignment(Qt::AlignCenter);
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
    progressBarPanel->setVisible(false);

    hintPanel = new QLabel(bar);
    hintPanel->setObjectName("hintPanel");

    stateIndicator = new QLabel(bar);
    stateIndicator->setObjectName("stateIndicator");
    stateIndicator->setFixedWidth(27);
    stateIndicator->setAutoFillBackground(true);

    bar->addWidget(pageStatusPanel);
    bar->addWidget(pageNoBar);
    bar->addWidget(progressBarPanel);
    bar->addWidget(hintPanel, 1);
    bar->addWidget(stateIndicator);
}

void TfrmPreview::SetStateIndicator(bool red) {
    stateRed_ = red;
    QPalette palette = stateIndicator->palette();
    palette.setColor(QPalette::Window, red ? QColor(Qt::red) : QColor(Qt::green));
    stateIndicator->setPalette(palette);
    stateIndicator->setToolTip(red ? "Laying out the document" : "Ready");
    stateIndicator->repaint();
}

void TfrmPreview::ShowPageStatus(int pageNumber) {
    const auto& pp = PagePrinter();
    const int shown = pageNumber == 0 ? pp.PageNumber() : pageNumber;
    pageStatusPanel->setText(QString("Page %1 of %2").arg(shown).arg(pp.PageCount()));
}

}  // namespace cvp::shell
