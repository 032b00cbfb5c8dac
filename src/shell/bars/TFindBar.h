#pragma once
// The find bar: looks for a text on the laid-out pages in the background,
// in short slices on the window's event loop, and shows each match on its
// page with a highlight.

#include <QElapsedTimer>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <optional>
#include <vector>

#include "pageprinter/PageSearch.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace cvp::shell {

class TPreviewPanel;

class TFindBar : public QToolBar {
    Q_OBJECT
public:
    TFindBar(TPreviewPanel& panel, QWidget* parent = nullptr);

    // Shows the bar with its text selected for typing over.
    void Open();
    // The next or previous match, wrapping at the ends; an empty text does
    // nothing, a text not yet searched for starts the search.
    void FindNext();
    void FindPrevious();
    // A layout pass is about to replace the pages: the search stops and its
    // matches go. Once the pass is done the search runs again on the new pages.
    void LayoutStarting();
    void LayoutFinished();

    bool Searching() const { return timer_.isActive(); }
    const std::vector<cvp::pageprinter::TFindMatch>& Matches() const { return matches_; }
    // Index of the match on show, -1 for none.
    int CurrentMatch() const { return current_; }

    // Progress for the status bar, and where a text found only past the
    // right margin is; an empty text clears it.
    std::function<void(const QString&)> ShowProgress;
    // The matches in the tails the right margin cut off, in page order:
    // looked at when the pages hold none.
    std::function<std::vector<cvp::pageprinter::TFindMatch>(const cvp::pageprinter::TPageSearch&)>
        FindPastMargin;
    // Found only past the right margin: those matches, each on the page
    // holding the rest of its line.
    const std::vector<cvp::pageprinter::TFindMatch>& PastMargin() const { return pastMargin_; }

    QLineEdit* edFind = nullptr;
    QCheckBox* chkMatchCase = nullptr;
    QCheckBox* chkWholeWords = nullptr;
    QLabel* lblCount = nullptr;
    QAction* actClose = nullptr;

signals:
    // A match turned the preview to this page.
    void PageShown(int pageNumber);

protected:
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Restart();
    void Stop();
    void SearchSlice();
    void Show(int index);
    void ShowPastMargin(int index);
    void SearchPastMargin();
    void UpdateCount();

    TPreviewPanel& panel_;
    QTimer timer_;
    std::optional<cvp::pageprinter::TPageSearch> search_;
    std::vector<cvp::pageprinter::TFindMatch> matches_;
    int current_ = -1;
    std::vector<cvp::pageprinter::TFindMatch> pastMargin_;
    // The search starts on the page on show and wraps round to it.
    int startPage_ = 1;
    int pagesDone_ = 0;
    int pageCount_ = 0;
    bool searchedOnce_ = false;
};

}  // namespace cvp::shell
