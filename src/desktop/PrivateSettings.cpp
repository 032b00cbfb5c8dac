#include "desktop/PrivateSettings.h"

#include <sys/stat.h>

#include <QFile>
#include <QSettings>

namespace cvp::desktop {

// When the file holds a non-empty pass phrase and anyone besides the owner has rights to it, those
// rights are dropped: mode 0644 becomes 0600. A file with mode 0600, a missing file and a file
// that is not regular are left as they are.
void KeepSettingsPrivate(const QSettings& settings) {
    if (settings.value("Settings/HistoryPassPhrase").toString().isEmpty())
        return;
    const QByteArray path = QFile::encodeName(settings.fileName());
    struct stat st {};
    if (::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 077) == 0)
        return;
    ::chmod(path.constData(), st.st_mode & 07700);
}

}  // namespace cvp::desktop
