#include "shell/HelpLauncher.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

#include "support/FileChecks.h"
#include "support/MessageText.h"

namespace cvp::shell {

QString HelpFilePath() {
    return HelpFilePath(QString::fromStdString(cvp::support::ApplicationFolder()));
}

QString HelpFilePath(const QString& folder) {
    const QString beside = folder + "docs/index.html";
    const QString installed = folder + "../share/cvpreview/docs/index.html";
    if (!cvp::support::FileExistsNotDir(beside.toStdString()) &&
        cvp::support::FileExistsNotDir(installed.toStdString()))
        return QDir::cleanPath(installed);
    return beside;
}

void OpenHelpFile(QWidget* parent) {
    OpenHelpFile(parent, HelpFilePath());
}

void OpenHelpFile(QWidget* /*parent*/, const QString& indexPath) {
    // xdg-open reports no failure for a missing file once it has started, so
    // the file is checked first.
    bool opened = cvp::support::FileExistsNotDir(indexPath.toStdString()) &&
                  QDesktopServices::openUrl(QUrl::fromLocalFile(indexPath));
    if (!opened)
        cvp::support::ShowMessageText("Help file not found!");
}

}  // namespace cvp::shell
