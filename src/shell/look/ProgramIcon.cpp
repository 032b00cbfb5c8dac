#include "shell/look/ProgramIcon.h"

#include <QString>

// The resources live in a static library, whose registration object the
// linker drops unless something refers to it.
static void InitShellResources() {
    Q_INIT_RESOURCE(resources);
}

namespace cvp::shell {
namespace {

void EnsureResources() {
    static const bool done = (InitShellResources(), true);
    (void)done;
}

}  // namespace

QIcon ProgramIcon() {
    EnsureResources();
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QString(":/icons/cvpreview-%1.png").arg(size), QSize(size, size));
    return icon;
}

QPixmap ProgramPixmap(int size) {
    return ProgramIcon().pixmap(size, size);
}

}  // namespace cvp::shell
