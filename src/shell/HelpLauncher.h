#pragma once
// Opens the user manual, an HTML file installed beside the executable in the
// folder "docs", with the desktop's browser.

#include <QString>

class QWidget;

namespace cvp::shell {

// Path of the manual's first page: <folder of the executable>/docs/index.html.
QString HelpFilePath();

// Opens HelpFilePath(); says "Help file not found!" when it is missing or the
// desktop cannot open it.
void OpenHelpFile(QWidget* parent);

// The same for a manual at the given path.
void OpenHelpFile(QWidget* parent, const QString& indexPath);

}  // namespace cvp::shell
