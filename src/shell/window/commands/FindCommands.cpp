#include <QAction>
#include <QLabel>

#include "document/CutLineSearch.h"
#include "shell/bars/TFindBar.h"
#include "shell/window/TfrmPreview.h"

namespace cvp::shell {

void TfrmPreview::CreateFindBar() {
    // On a row of its own under the toolbars.
    addToolBarBreak();
    findBar = new TFindBar(*previewPanel, this);
    addToolBar(findBar);
    findBar->hide();
    // In the hint panel: a status bar message would hide the page list.
    findBar->ShowProgress = [this](const QString& text) { hintPanel->setText(text); };
    findBar->FindPastMargin = [this](const cvp::pageprinter::TPageSearch& search) {
        return cvp::document::FindPastTheMargin(search, LastLayout.cutLines);
    };
    connect(findBar, &TFindBar::PageShown, this, [this](int) { UpdateNavigation(); });
}

void TfrmPreview::FindCommand(QAction* sender) {
    // F3 on a closed bar opens it, as Ctrl+F does, and searches at once.
    if (sender == actFind || findBar->isHidden())
        findBar->Open();
    else if (sender == actFindNext)
        findBar->FindNext();
    else
        findBar->FindPrevious();
}

}  // namespace cvp::shell
