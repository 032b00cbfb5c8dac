#include "shell/DesktopIcons.h"

namespace cvp::shell {

namespace {

constexpr const char* kFallbackTheme = "breeze";

}  // namespace

void UseDesktopIconTheme() {
    QIcon::setFallbackThemeName(kFallbackTheme);
    // Without a desktop (a bare X server, a window manager alone) the theme
    // is "hicolor", which carries no action icons.
    const QString theme = QIcon::themeName();
    if (theme.isEmpty() || theme == "hicolor")
        QIcon::setThemeName(kFallbackTheme);
}

QIcon ThemeIcon(const QStringList& names, const QIcon& fallback) {
    for (const QString& name : names)
        if (QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    return fallback;
}

}  // namespace cvp::shell
