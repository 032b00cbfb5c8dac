#include "shell/look/DesktopIcons.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace cvp::shell {

namespace {

constexpr const char* kFallbackTheme = "breeze";
constexpr const char* kDarkTheme = "breeze-dark";

}  // namespace

void UseDesktopIconTheme() {
    // Some platform plugins (offscreen, minimal) look for themes nowhere but
    // in the program's resources.
    QStringList paths = QIcon::themeSearchPaths();
    QStringList places{QDir::homePath() + "/.icons"};
    for (const QString& data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        places << data + "/icons";
    for (const QString& place : places)
        if (!paths.contains(place) && QFileInfo(place).isDir())
            paths << place;
    QIcon::setThemeSearchPaths(paths);
    QIcon::setFallbackThemeName(kFallbackTheme);
    // Without a desktop (a bare X server, a window manager alone) the theme
    // is "hicolor", which carries no action icons.
    const QString theme = QIcon::themeName();
    if (theme.isEmpty() || theme == "hicolor")
        QIcon::setThemeName(kFallbackTheme);
}

void UseIconsForDarkBars(bool dark) {
    static const QString desktopTheme = QIcon::themeName();
    static const QString desktopFallback = QIcon::fallbackThemeName();
    if (dark) {
        QIcon::setThemeName(kDarkTheme);
        QIcon::setFallbackThemeName(kDarkTheme);
    } else {
        QIcon::setThemeName(desktopTheme);
        QIcon::setFallbackThemeName(desktopFallback);
    }
}

QIcon ThemeIcon(const QStringList& names, const QIcon& fallback) {
    for (const QString& name : names)
        if (QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    return fallback;
}

}  // namespace cvp::shell
