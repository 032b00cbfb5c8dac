/*
 * Finds the manual's first page, either beside the executable or under the installed share folder,
 * and hands it to the desktop opener after checking that it exists.
 */
#include "desktop/HelpLauncher.h"

#include <QDir>

#include "desktop/DesktopOpener.h"

#include "support/FileChecks.h"
#include "support/MessageText.h"

namespace cvp::desktop {

QString HelpFilePath() {
    return HelpFilePath(QString::fromStdString(cvp::support::ApplicationFolder()));
}

QString HelpFilePath(const QString& folder) {
    const QString beside = folder + "docs/index.html";
    const QString installed = folder + "../share/cvpreview/docs/index.html";
    // The installed page is chosen only when it exists and the one beside the program does not;
    // when neither exists, the path beside the program comes back, so the failure names it.
    if (!cvp::support::FileExistsNotDir(beside.toStdString()) &&
        cvp::support::FileExistsNotDir(installed.toStdString()))
        return QDir::cleanPath(installed);
    return beside;
}

void OpenHelpFile(QObject* parent) {
    OpenHelpFile(parent, HelpFilePath());
}

void OpenHelpFile(QObject* parent, const QString& indexPath) {
    if (!cvp::support::FileExistsNotDir(indexPath.toStdString())) {
        cvp::support::ShowMessageText("Help file not found!");
        return;
    }
    OpenWithDesktop(parent, indexPath, "the manual");
}

}  // namespace cvp::desktop
