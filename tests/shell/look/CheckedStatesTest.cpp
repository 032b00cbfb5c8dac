// Checked and pressed controls under each colour scheme: the state must show
// on the screen, not only in the control's value.

#include <QAbstractButton>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <cmath>

#include "shell/bars/TBarCombo.h"
#include "shell/dialogs/TfrmPageSetup.h"
#include "shell/look/ColourSchemes.h"
#include "shell/support/WindowTestSupport.h"

namespace cvp::shell::testing {
namespace {

// Pixels that changed as much as a user sees at a glance; a face drawn a
// shade or two darker is not seen. (A check mark is some thirty pixels.)
int VisiblyChangedPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return a.width() * a.height();
    int changed = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (std::hypot(p.red() - q.red(), p.green() - q.green(), p.blue() - q.blue()) >= 60)
                ++changed;
        }
    return changed;
}
constexpr int kSeen = 20;

QImage Look(QAbstractButton* button, bool checked, bool down) {
    button->setChecked(checked);
    button->setDown(down);
    const QImage image = button->grab().toImage();
    button->setDown(false);
    return image;
}

using CheckedStates = WindowTest;

TEST_F(CheckedStates, EverySchemeShowsCheckedAndPressedControls) {
    auto w = Start({WriteReport("one.txt", 1)});
    auto* options = w->menuBar()->findChild<QMenu*>("mnuOptions");
    auto* fontBar = w->findChild<QToolBar*>("Font");
    ASSERT_TRUE(options && fontBar);
    auto* autoScale = qobject_cast<QToolButton*>(fontBar->widgetForAction(w->actAutoScale));
    ASSERT_NE(autoScale, nullptr);
    for (const QString& name : ColourSchemeNames()) {
        SCOPED_TRACE(name.toStdString());
        w->dxThemeCombo->SetText(name);
        ASSERT_EQ(w->SkinName, name);
        TfrmPageSetup setup(w.get(), w->SkinName);
        setup.btnLandscape->setChecked(true);
        for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
                 setup.btnTop, setup.btnBottom, setup.btnLeft, setup.btnRight, setup.chkPageNumbers,
                 setup.btnPortrait, autoScale}) {
            SCOPED_TRACE(button->objectName().toStdString());
            const QImage off = Look(button, false, false);
            EXPECT_GE(VisiblyChangedPixels(off, Look(button, true, false)), kSeen) << "checked";
            EXPECT_GE(VisiblyChangedPixels(off, Look(button, false, true)), kSeen) << "pressed";
        }
        // The check item of the Options menu.
        w->actAskView->setChecked(false);
        options->adjustSize();
        const QImage off = options->grab().toImage();
        w->actAskView->setChecked(true);
        EXPECT_GE(VisiblyChangedPixels(off, options->grab().toImage()), kSeen) << "Ask to View";
    }
    w->dxThemeCombo->SetText("SevenClassic");
}

}  // namespace
}  // namespace cvp::shell::testing
