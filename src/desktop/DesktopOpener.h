#pragma once
// Opens a file with the desktop's program for it (xdg-open). The opener runs
// on its own; when it cannot be started or ends with a failure the user is
// told what failed, over `parent` while that window still exists.

#include <QString>

class QObject;

namespace cvp::desktop {

// `what` names the file for the message ("the manual", "the PDF file").
void OpenWithDesktop(QObject* parent, const QString& path, const QString& what);

// The message for an opener that ended with this exit status (xdg-open's
// codes 1 to 4 are told in words).
QString OpenerFailure(const QString& what, const QString& path, int exitStatus);

}  // namespace cvp::desktop
