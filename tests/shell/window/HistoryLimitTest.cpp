// "Max History Items": kept across starts, and lowering it below the entries
// there are asks before the older ones go.

#include <QAbstractButton>
#include <QMessageBox>
#include <QSpinBox>

#include "shell/bars/TBarCombo.h"
#include "shell/support/WindowTestSupport.h"

namespace cvp::shell::testing {
namespace {

using HistoryLimit = WindowTest;

void Answer(QMessageBox::StandardButton button, QString* question) {
    OnNextModal<QMessageBox>([=](QMessageBox* box) {
        *question = box->text();
        box->button(button)->click();
    });
}

TEST_F(HistoryLimit, LoweringAsksAndTheValueIsKept) {
    {
        auto w = Start({WriteReport("r1.txt", 1)});
        // Reports of their own: the same one again would keep its one entry.
        int pages = 1;
        for (const char* name : {"r2.txt", "r3.txt", "r4.txt"}) {
            w->DocumentPath = WriteReport(name, ++pages);
            w->LoadDocumentFile(w->DocumentPath);
            w->AddToHistory();
        }
        ASSERT_EQ(w->dxHistory->count(), 4);
        const QString newest = w->dxHistory->itemText(0);

        QString question;
        Answer(QMessageBox::No, &question);
        w->dxMaxHist->setValue(2);
        EXPECT_EQ(question,
                  "Keep only the 2 newest history entries? The 2 older entries are "
                  "deleted.");
        EXPECT_EQ(w->dxMaxHist->value(), 0);  // refused: as before
        EXPECT_EQ(w->dxHistory->count(), 4);

        Answer(QMessageBox::Yes, &question);
        w->dxMaxHist->setValue(3);
        EXPECT_EQ(question,
                  "Keep only the 3 newest history entries? The 1 older entry is "
                  "deleted.");
        EXPECT_EQ(w->dxMaxHist->value(), 3);
        ASSERT_EQ(w->dxHistory->count(), 3);
        EXPECT_EQ(w->dxHistory->itemText(0), newest);
        EXPECT_EQ(HistoryDescriptions().size(), 3u);

        // Raising it, or a limit above the entries there are, asks nothing.
        w->dxMaxHist->setValue(10);
        w->dxMaxHist->setValue(5);
        EXPECT_EQ(w->dxHistory->count(), 3);
    }
    // The next start keeps the value and asks nothing about it.
    auto w = Start({WriteReport("r5.txt", 5)});
    EXPECT_EQ(w->dxMaxHist->value(), 5);
    EXPECT_EQ(w->dxHistory->count(), 4);
}

}  // namespace
}  // namespace cvp::shell::testing
