/*
 * Runs a text search over the preview's laid-out pages in small time slices on each timer tick,
 * and steps through the matches in page order. Restart resets all state and starts the slices from
 * the page on show. SearchSlice wraps round the pages, slots the matches in by page and shows the
 * first one on or after the start page. FindPastMargin is asked for text cut off at the right
 * margin only when every page is done without a match. Layout passes and closing the bar throw the
 * results away.
 */
#include "shell/bars/TFindBar.h"

#include <QAction>
#include <QCheckBox>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <algorithm>
#include <exception>

#include "shell/preview/TPreviewPanel.h"

namespace cvp::shell {
namespace {

// Long enough to do real work, short enough that typing never waits.
constexpr int kSliceMs = 15;

}  // namespace

TFindBar::TFindBar(TPreviewPanel& panel, QWidget* parent)
    : QToolBar("Find", parent), panel_(panel) {
    setObjectName("FindBar");
    setMovable(false);
    addWidget(new QLabel("Find ", this));
    edFind = new QLineEdit(this);
    edFind->setObjectName("edFind");
    edFind->setClearButtonEnabled(true);
    edFind->setMinimumWidth(200);
    addWidget(edFind);
    QAction* prev = addAction(style()->standardIcon(QStyle::SP_ArrowUp), "Previous");
    QAction* next = addAction(style()->standardIcon(QStyle::SP_ArrowDown), "Next");
    chkMatchCase = new QCheckBox("Match case", this);
    chkMatchCase->setObjectName("chkMatchCase");
    addWidget(chkMatchCase);
    chkWholeWords = new QCheckBox("Whole words", this);
    chkWholeWords->setObjectName("chkWholeWords");
    addWidget(chkWholeWords);
    lblCount = new QLabel(this);
    lblCount->setObjectName("lblCount");
    lblCount->setMinimumWidth(90);
    lblCount->setAlignment(Qt::AlignCenter);
    addWidget(lblCount);
    actClose = addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), "Close");
    actClose->setToolTip("Close the find bar (Esc)");

    connect(edFind, &QLineEdit::textChanged, this, &TFindBar::Restart);
    connect(edFind, &QLineEdit::returnPressed, this, &TFindBar::FindNext);
    connect(chkMatchCase, &QCheckBox::toggled, this, &TFindBar::Restart);
    connect(chkWholeWords, &QCheckBox::toggled, this, &TFindBar::Restart);
    connect(prev, &QAction::triggered, this, &TFindBar::FindPrevious);
    connect(next, &QAction::triggered, this, &TFindBar::FindNext);
    connect(actClose, &QAction::triggered, this, &QWidget::hide);
    edFind->installEventFilter(this);
    // A zero interval fires whenever the event loop is idle, so slices alternate with input
    // handling.
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &TFindBar::SearchSlice);
    hide();
}

void TFindBar::Open() {
    const bool wasHidden = isHidden();
    show();
    edFind->setFocus(Qt::ShortcutFocusReason);
    edFind->selectAll();
    // Restart needs the bar already shown; reopening a bar already on view keeps its matches and
    // position.
    if (wasHidden)
        Restart();
}

void TFindBar::Stop() {
    timer_.stop();
    if (ShowProgress)
        ShowProgress(QString());
}

void TFindBar::Restart() {
    Stop();
    matches_.clear();
    pastMargin_.clear();
    current_ = -1;
    searchedOnce_ = false;
    search_.reset();
    panel_.ClearHighlight();
    const std::u32string text = edFind->text().toStdU32String();
    auto& pp = panel_.PagePrinter();
    // With nothing to search, searchedOnce_ stays false, so the count is blank and FindNext tries
    // again.
    if (text.empty() || isHidden() || pp.Printing()) {
        UpdateCount();
        return;
    }
    search_.emplace(text, cvp::pageprinter::TFindOptions{chkMatchCase->isChecked(),
                                                         chkWholeWords->isChecked()});
    pageCount_ = pp.PageCount();
    // The page on show, kept within 1..page count: page 0 with 5 pages gives 1, and with no pages
    // the start is 1 as well.
    startPage_ = std::clamp(pp.PageNumber(), 1, std::max(1, pageCount_));
    pagesDone_ = 0;
    searchedOnce_ = true;
    UpdateCount();
    if (pageCount_ > 0)
        timer_.start();
}

void TFindBar::SearchSlice() {
    auto& pp = panel_.PagePrinter();
    // A cleared search, a print run or a changed page count ends the slices; the matches found so
    // far stay.
    if (!search_ || pp.Printing() || pp.PageCount() != pageCount_) {
        Stop();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    const bool hadMatches = !matches_.empty();
    while (pagesDone_ < pageCount_ && clock.elapsed() < kSliceMs) {
        // Counts from the start page and wraps: starting on page 3 of 5 visits 3, 4, 5, 1, 2.
        const int page = (startPage_ - 1 + pagesDone_) % pageCount_ + 1;
        ++pagesDone_;
        std::vector<cvp::pageprinter::TFindMatch> found;
        try {
            found = search_->FindInPage(page, pp.PageGraphic(page)->bytes);
        } catch (const std::exception&) {
            continue;  // a page that cannot be read has nothing to find
        }
        if (found.empty())
            continue;
        // Keep the matches in page order: the pages before the start come
        // after the wrap, in front of the ones already found.
        auto at = std::upper_bound(matches_.begin(), matches_.end(), page,
                                   [](int p, const auto& m) { return p < m.page; });
        const int index = int(at - matches_.begin());
        if (current_ >= index)
            current_ += int(found.size());
        matches_.insert(at, found.begin(), found.end());
    }
    // The first match on or after the start page; when all of them lie before it, the end index
    // wraps to 0 through the modulo.
    if (!hadMatches && !matches_.empty())
        Show(int(std::find_if(matches_.begin(), matches_.end(),
                              [this](const auto& m) { return m.page >= startPage_; }) -
                 matches_.begin()) %
             int(matches_.size()));
    if (pagesDone_ >= pageCount_) {
        Stop();
        // The past-margin search runs only after a full pass with no match on the pages.
        if (matches_.empty())
            SearchPastMargin();
    } else if (ShowProgress)
        ShowProgress(QString("Searching: page %1 of %2").arg(pagesDone_).arg(pageCount_));
    UpdateCount();
}

void TFindBar::SearchPastMargin() {
    if (!search_ || !FindPastMargin)
        return;
    pastMargin_ = FindPastMargin(*search_);
    if (pastMargin_.empty())
        return;
    // The first from the page the search started on, as on the pages.
    const auto first = std::find_if(pastMargin_.begin(), pastMargin_.end(),
                                    [this](const auto& m) { return m.page >= startPage_; });
    ShowPastMargin(int(first - pastMargin_.begin()) % int(pastMargin_.size()));
}

void TFindBar::FindNext() {
    if (!searchedOnce_) {
        Restart();
        return;
    }
    // From -1 this gives 0, the first match.
    if (!matches_.empty())
        Show((current_ + 1) % int(matches_.size()));
    else if (!pastMargin_.empty())
        ShowPastMargin((current_ + 1) % int(pastMargin_.size()));
}

void TFindBar::FindPrevious() {
    if (!searchedOnce_) {
        Restart();
        return;
    }
    const int n = int(!matches_.empty() ? matches_.size() : pastMargin_.size());
    if (n == 0)
        return;
    // With 4 matches, current_ 0 gives 3, and -1 (none shown) gives 3 too.
    const int index = current_ < 0 ? n - 1 : (current_ + n - 1) % n;
    if (!matches_.empty())
        Show(index);
    else
        ShowPastMargin(index);
}

void TFindBar::ShowPastMargin(int index) {
    current_ = index;
    const auto& m = pastMargin_[size_t(index)];
    if (panel_.PagePrinter().PageNumber() != m.page)
        panel_.GoToPage(m.page);
    // PageShown is raised even when the page did not change.
    emit PageShown(m.page);
    // Nothing on the page to highlight: the line is told instead.
    panel_.ClearHighlight();
    if (ShowProgress)
        ShowProgress(QString("page %1, past the right margin: %2")
                         .arg(m.page)
                         .arg(QString::fromStdU16String(m.lineText)));
    UpdateCount();
}

void TFindBar::Show(int index) {
    current_ = index;
    const auto& m = matches_[size_t(index)];
    auto& pp = panel_.PagePrinter();
    if (pp.PageNumber() != m.page)
        panel_.GoToPage(m.page);
    // The window follows the page first: its page list may reset the view.
    emit PageShown(m.page);
    // The rectangle starts at the match's left and top edges, with width right - left and height
    // bottom - top.
    panel_.SetHighlight(m.page, QRect(m.left, m.top, m.right - m.left, m.bottom - m.top));
    panel_.ScrollToHighlight();
    UpdateCount();
}

void TFindBar::UpdateCount() {
    if (!searchedOnce_) {
        lblCount->clear();
        return;
    }
    if (matches_.empty() && !pastMargin_.empty()) {
        lblCount->setText(
            QString("%1 of %2 past margin").arg(current_ + 1).arg(pastMargin_.size()));
        return;
    }
    // While nothing is shown current_ is -1, so N matches found so far read "0 of N".
    QString count = QString("%1 of %2").arg(current_ + 1).arg(matches_.size());
    lblCount->setText(count);
}

// Unlike Restart, this starts no new search; the text and options stay for LayoutFinished.
void TFindBar::LayoutStarting() {
    Stop();
    matches_.clear();
    pastMargin_.clear();
    current_ = -1;
    search_.reset();
    searchedOnce_ = false;
    panel_.ClearHighlight();
    UpdateCount();
}

void TFindBar::LayoutFinished() {
    if (!isHidden())
        Restart();
}

bool TFindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edFind && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        hide();
        // Consumes Escape, so the key goes no further once the bar is hidden.
        return true;
    }
    return QToolBar::eventFilter(watched, event);
}

void TFindBar::hideEvent(QHideEvent* event) {
    // A minimised window hides its bars too; only closing the bar ends the search.
    if (!event->spontaneous())
        LayoutStarting();
    QToolBar::hideEvent(event);
}

}  // namespace cvp::shell
