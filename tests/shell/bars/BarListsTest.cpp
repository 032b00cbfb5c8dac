// The bar lists' entries: every state of the font box can be reached again
// from its list, the zoom list speaks as the zoom commands do, and an empty
// printer list says so.

#include <QLineEdit>

#include "shell/bars/TBarCombo.h"
#include "shell/support/WindowTestSupport.h"

namespace cvp::shell::testing {
namespace {

using BarLists = WindowTest;

TEST_F(BarLists, TheDefaultFaceCanBeChosenAgain) {
    auto w = Start({WriteReport("font.txt", 1)});
    RunLayout(*w);
    const QString face = QString::fromStdString(w->PagePrinter().Font().name);
    EXPECT_EQ(w->dxFont->Text(), face);
    const int entry = w->dxFont->findText(face);
    ASSERT_GE(entry, 0) << face.toStdString() << " is not in the list";
    EXPECT_EQ(w->dxFont->currentIndex(), entry);
    EXPECT_EQ(w->dxFont->findText(face, Qt::MatchFixedString), entry);  // listed once

    w->dxFont->SetItemIndex(entry == 0 ? 1 : 0);
    RunLayout(*w);
    EXPECT_NE(QString::fromStdString(w->PagePrinter().Font().name), face);
    w->dxFont->SetItemIndex(entry);
    RunLayout(*w);
    EXPECT_EQ(QString::fromStdString(w->PagePrinter().Font().name), face);
}

TEST_F(BarLists, ZoomEntriesAndAnEmptyPrinterList) {
    auto w = Start({WriteReport("zoom.txt", 1)});
    RunLayout(*w);
    QStringList entries;
    for (int i = 0; i < w->dxZoom->count(); ++i)
        entries << w->dxZoom->itemText(i);
    EXPECT_EQ(entries, QStringList({"500%", "200%", "150%", "100%", "75%", "50%", "25%", "10%",
                                    "Text Width", "Whole Page"}));
    w->dxZoom->SetText("100%");
    w->actZoomIn->trigger();
    EXPECT_EQ(w->dxZoom->Text(), "110%");
    w->actZoomOut->trigger();
    EXPECT_EQ(w->dxZoom->currentIndex(), 3);  // back on the entry "100%"

    w->dxPrinter->Fill({});
    EXPECT_EQ(w->dxPrinter->lineEdit()->placeholderText(), "(no printer)");
    EXPECT_TRUE(w->dxPrinter->Text().isEmpty());
}

}  // namespace
}  // namespace cvp::shell::testing
