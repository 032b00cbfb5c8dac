/*
 * Saves the window's bars, placement and list texts to the user settings at close and brings the
 * bars and placement back at start. The desktop size becomes part of each placement key, so a
 * window placed on one monitor setup does not land off-screen on another. Before a stored
 * rectangle is applied, it is checked against the screens, then shrunk and moved until the whole
 * framed window fits the free area of the screen it mostly lies on. Saving ends with a sync, and
 * only an access error reported after that sync counts as a failure.
 */
#include "shell/window/WindowSettings.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <algorithm>

#include "desktop/PrivateSettings.h"
#include "shell/bars/TBarCombo.h"
#include "shell/bars/TBarLayout.h"
#include "shell/settings/SettingsValues.h"
#include "shell/settings/ViewerSettings.h"
#include "shell/window/TfrmPreview.h"

namespace cvp::shell {

namespace {

// ShowCmd as the placement stores it.
constexpr int kShowNormal = 1;
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;

// "(WxH)" of the desktop: a placement saved on another desktop size is kept
// apart from this one's.
QString DesktopSuffix() {
    // The virtual geometry spans all screens, so two 1920x1080 screens side by side give
    // "(3840x1080)"; with no primary screen the empty QRect gives "(0x0)".
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->virtualGeometry() : QRect();
    return QString("(%1x%2)").arg(desktop.width()).arg(desktop.height());
}

// True when some part of the rectangle can be seen on a screen.
bool OnSomeScreen(const QRect& rect) {
    const auto screens = QGuiApplication::screens();
    // With no screens known yet, the rectangle is accepted rather than thrown away.
    if (screens.isEmpty())
        return true;
    for (const QScreen* screen : screens)
        if (screen->availableVirtualGeometry().intersects(rect))
            return true;
    return false;
}

// The screen most of the rectangle is on, else the primary one.
QScreen* ScreenFor(const QRect& rect) {
    QScreen* best = QGuiApplication::primaryScreen();
    // Starting at zero means a rectangle touching no screen keeps the primary one; with 100 pixels
    // on A and 300 on B, B wins, and a tie keeps the earlier screen.
    long long most = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->availableGeometry().intersected(rect);
        // Widened before multiplying so a large overlap cannot overflow int.
        const long long area = static_cast<long long>(common.width()) * common.height();
        if (area > most) {
            most = area;
            best = screen;
        }
    }
    return best;
}

// Where the window's inner rectangle may lie so that the whole window, frame
// included, is in the screen's free area.
QRect Room(const QWidget& window, const QScreen& screen) {
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    // Margins are the frame's overhang on each side: a frame at (100,100) with the inner rectangle
    // at (108,131) gives 8 on the left and 31 on top.
    const QMargins decoration(inner.left() - frame.left(), inner.top() - frame.top(),
                              frame.right() - inner.right(), frame.bottom() - inner.bottom());
    return screen.availableGeometry().marginsRemoved(decoration);
}

// Moved, and where need be made smaller, into the room of its screen: a
// placement kept on a larger screen would lose the status bar past its edge.
QRect FitIntoScreen(const QWidget& window, QRect rect) {
    const QScreen* screen = ScreenFor(rect);
    if (!screen)
        return rect;
    const QRect room = Room(window, *screen);
    // When the frame alone is larger than the free area, the rectangle is left as it was.
    if (room.isEmpty())
        return rect;
    // Shrinking first keeps each std::clamp bound ordered: a 2500-wide rectangle in a 1920-wide
    // room becomes 1920 wide and can only sit at the room's left edge.
    rect.setWidth(std::min(rect.width(), room.width()));
    rect.setHeight(std::min(rect.height(), room.height()));
    // An 800-wide rectangle at x=1500 in a room spanning 0 to 1919 is pulled back to x=1120.
    rect.moveLeft(std::clamp(rect.left(), room.left(), room.left() + room.width() - rect.width()));
    rect.moveTop(std::clamp(rect.top(), room.top(), room.top() + room.height() - rect.height()));
    return rect;
}

}  // namespace

void CentreOnScreen(TfrmPreview& window) {
    // Fitted first, then centred in the room of the screen the fitted rectangle is on.
    QRect rect = FitIntoScreen(window, window.geometry());
    if (const QScreen* screen = ScreenFor(rect); screen && !Room(window, *screen).isEmpty())
        rect.moveCenter(Room(window, *screen).center());
    window.setGeometry(rect);
}

bool RestoreBarsAndPlacement(TfrmPreview& window) {
    QSettings user = UserSettings();
    window.BarLayout().Restore(user);
    // The toolbar state is applied after the bar layout has been restored; if that state is
    // rejected, the MainForm group is never read.
    if (user.contains("Toolbar/State") &&
        !window.restoreState(user.value("Toolbar/State").toByteArray()))
        return false;
    user.beginGroup("MainForm");
    const QString suffix = DesktopSuffix();
    // The entry for this desktop size wins; the plain key is the fallback written by the last save
    // on any desktop.
    std::optional<QRect> normal = ParsePlacementRect(user.value("NormPos" + suffix).toString());
    if (!normal)
        normal = ParsePlacementRect(user.value("NormPos").toString());
    // A rectangle that lies wholly off every screen is ignored, and the window keeps its current
    // geometry.
    if (normal && OnSomeScreen(*normal))
        window.setGeometry(FitIntoScreen(window, *normal));
    // Only the maximised state is brought back. Setting it after the geometry lets un-maximising
    // return to the restored rectangle.
    if (user.value("ShowCmd").toInt() == kShowMaximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    return true;
}

bool SaveViewerSettings(TfrmPreview& window) {
    QSettings user = UserSettings();
    cvp::desktop::KeepSettingsPrivate(user);
    // The bars are written only with SaveToolbarOnClose, so any layout stored earlier stays in the
    // file.
    if (window.SaveToolbarOnClose) {
        window.BarLayout().Save(user);
        user.setValue("Toolbar/State", window.saveState());
    }
    user.beginGroup("MainForm");
    user.setValue("FormVersion", 0);
    user.setValue("ShowCmd", window.isMinimized()   ? kShowMinimized
                             : window.isMaximized() ? kShowMaximized
                                                    : kShowNormal);
    user.setValue("Flags", 0);
    user.setValue("PixelsPerInch", window.logicalDpiY());
    // The rectangle the window has when not maximised; when that is not valid, the current
    // geometry stands in.
    QRect normal = window.normalGeometry();
    if (!normal.isValid())
        normal = window.geometry();
    const QString suffix = DesktopSuffix();
    // Written under both names, so this desktop size gets its own entry and the plain key holds
    // the latest placement for any size without one.
    for (const QString& name : {QString("NormPos"), "NormPos" + suffix})
        user.setValue(name, PlacementRectText(normal));
    for (const QString& name : {QString("MinMaxPos"), "MinMaxPos" + suffix})
        user.setValue(name, "-1,-1,-1,-1");
    user.setValue("dxFont_Text", window.dxFont->Text());
    user.setValue("dxFontSize_Text", window.dxFontSize->Text());
    user.setValue("dxPrinter_Text", window.dxPrinter->Text());
    user.setValue("dxThemeCombo_Text", window.dxThemeCombo->Text());
    user.setValue("dxZoom_Text", window.dxZoom->Text());
    user.setValue("dxPDFzoom_Value", window.dxPDFzoom->value());
    user.setValue("SheetView", window.actSheetView->isChecked());
    user.setValue("ReloadOnChange", window.actReloadOnChange->isChecked());
    user.endGroup();
    WriteStoredPageSetup(user, window.PageSetupToKeep());
    user.setValue("Settings/PDFViewAction", window.PDFViewAction);
    user.setValue("Settings/MaxHistoryItems", window.dxMaxHist->value());
    // QSettings writes a new file and renames it over the old one.
    user.sync();
    // The status is read after sync, so it covers the file write itself.
    if (user.status() == QSettings::AccessError)
        return false;
    // Applied again to the file that the sync has just written.
    cvp::desktop::KeepSettingsPrivate(user);
    return true;
}

std::string SettingsNotSavedNotice() {
    // The file name is given in the local 8-bit encoding.
    return "The settings could not be saved: " +
           QFile::encodeName(UserSettings().fileName()).toStdString() +
           " cannot be written (a full disk or a read-only folder?). The settings saved there "
           "before are kept.";
}

}  // namespace cvp::shell
