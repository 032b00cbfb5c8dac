#pragma once
// Opens the user manual, an HTML file in the folder "docs" beside the
// executable (a build) or in <P>/share/cvpreview/docs (a program installed as
// <P>/bin/cvpreview), with the desktop's browser.

#include <QString>

class QObject;

namespace cvp::desktop {

// Path of the manual's first page: <folder of the executable>/docs/index.html,
// or the installed one when only that exists.
QString HelpFilePath();
// The same for a program in the given folder (ending with "/").
QString HelpFilePath(const QString& programFolder);

// Opens HelpFilePath(); says "Help file not found!" when it is missing, and
// what failed when the desktop's opener fails.
void OpenHelpFile(QObject* parent);

// The same for a manual at the given path.
void OpenHelpFile(QObject* parent, const QString& indexPath);

}  // namespace cvp::desktop
