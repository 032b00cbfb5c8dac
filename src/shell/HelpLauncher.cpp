#include "shell/HelpLauncher.h"

#include <QDesktopServices>
#include <QUrl>

#include "support/FileChecks.h"
#include "support/MessageText.h"

namespace cvp::shell {

QString HelpFilePath() {
    return QString::fromStdString(cvp::support::ApplicationFolder()) + "docs/index.html";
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
