#pragma once
// The program's icon, compiled into the executable.

#include <QIcon>
#include <QPixmap>

namespace cvp::shell {

// All sizes of the icon (16 to 256 pixels and the scalable drawing).
QIcon ProgramIcon();

// The icon at one of its drawn sizes, e.g. 16 for screen tips.
QPixmap ProgramPixmap(int size);

}  // namespace cvp::shell
