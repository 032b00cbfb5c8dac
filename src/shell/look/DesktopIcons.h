#pragma once
// Bar and menu icons from the desktop's icon theme by their freedesktop
// names; Breeze (a Debian package the program depends on) fills in the
// names the desktop's theme lacks.

#include <QIcon>
#include <QStringList>

namespace cvp::shell {

// The fallback theme, and Breeze as the theme itself when the desktop
// names none. Call once the application object exists.
void UseDesktopIconTheme();

// Dark bars want light pictures: Breeze's dark variant while a colour
// scheme's bars are dark, the desktop's own theme otherwise.
void UseIconsForDarkBars(bool dark);

// The first of the names the themes hold; `fallback` when none.
QIcon ThemeIcon(const QStringList& names, const QIcon& fallback = QIcon());

}  // namespace cvp::shell
