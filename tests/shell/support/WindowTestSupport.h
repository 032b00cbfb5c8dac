#pragma once
// Starting the main window in tests: a private settings and documents folder,
// dialogs answered from a timer, and the layout pass run on request.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "helpers/RunProgram.h"
#include "shell/window/TfrmPreview.h"

namespace cvp::shell::testing {

// The history file every window of this test program uses.
std::string TestHistoryPath();

// Dialog actions still waiting; a test's leftovers never reach the next test.
struct PendingDialogs {
    static int& Count() {
        static int count = 0;
        return count;
    }
    static int& Generation() {
        static int generation = 0;
        return generation;
    }
};

// Acts on the next modal dialog of type T once it is shown. When none shows
// within a few seconds the test fails instead of hanging; a dialog the
// action leaves open is closed.
template <class T>
void OnNextModal(std::function<void(T*)> act, int triesLeft = 500, bool counted = false) {
    if (!counted)
        ++PendingDialogs::Count();
    const int generation = PendingDialogs::Generation();
    QTimer::singleShot(10, [act = std::move(act), triesLeft, generation]() mutable {
        if (generation != PendingDialogs::Generation())
            return;
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            --PendingDialogs::Count();
            QPointer<T> shown(dialog);
            act(dialog);
            QTimer::singleShot(0, [shown] {
                if (shown && shown->isVisible())
                    shown->close();
            });
            return;
        }
        if (triesLeft > 0) {
            OnNextModal<T>(std::move(act), triesLeft - 1, true);
        } else {
            --PendingDialogs::Count();
            ADD_FAILURE() << "the expected dialog did not appear";
        }
    });
}

// Chooses a file in an open or save dialog.
void PickFile(QFileDialog* dialog, const QString& path);

// Waits, processing events, until the condition holds or about ten seconds
// have passed; returns the condition.
bool WaitFor(const std::function<bool()>& condition);

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts a window with these arguments (a test that expects the
    // document dialog answers it first).
    std::unique_ptr<TfrmPreview> Start(const std::vector<std::string>& args);
    // Runs the layout pass that the window has asked for.
    static void RunLayout(TfrmPreview& window);
    // A report of `pages` form-feed pages of `linesPerPage` short lines.
    std::string WriteReport(const std::string& name, int pages, int linesPerPage = 5);
    std::vector<std::string> HistoryDescriptions() const;

    cvp::test::TempFolder temp;
};

}  // namespace cvp::shell::testing
