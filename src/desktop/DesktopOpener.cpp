/*
 * Starts xdg-open for a file without waiting for it, and reports a failure later through Qt
 * signals. A failure is an abnormal end, a non-zero exit status put into words by Reason, or a
 * failure to start. Asker lets a message be dropped when the window that asked has since been
 * destroyed; a call made with no window always reports.
 */
#include "desktop/DesktopOpener.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QProcess>

#include "support/MessageText.h"

namespace cvp::desktop {

namespace {

constexpr const char* kOpener = "xdg-open";

// Codes 1 to 4 get words; any other code, such as 7, reads "it ended with exit status 7".
QString Reason(int exitStatus) {
    switch (exitStatus) {
        case 1:
            return "it did not understand its command line";
        case 2:
            return "the file does not exist";
        case 3:
            return "no program to open it was found";
        case 4:
            return "the program that should open it failed";
        default:
            return "it ended with exit status " + QString::number(exitStatus);
    }
}

// The window the opener was started from, if any; a window that has closed
// while the opener ran hears nothing.
struct Asker {
    QPointer<QObject> window;
    bool hadWindow = false;
};

void Say(const Asker& asker, const QString& text) {
    // hadWindow tells a call that never had a window from one whose QPointer became null when its
    // window was destroyed.
    if (asker.hadWindow && !asker.window)
        return;
    cvp::support::ShowMessageText(text.toStdString());
}

}  // namespace

QString OpenerFailure(const QString& what, const QString& path, int exitStatus) {
    return QString("Could not open %1 %2: %3 (%4, exit status %5).")
        .arg(what, path, Reason(exitStatus), kOpener)
        .arg(exitStatus);
}

void OpenWithDesktop(QObject* parent, const QString& path, const QString& what) {
    // Owned by the application, not the window: closing the window must not
    // end a viewer the opener is still waiting for.
    auto* opener = new QProcess(QCoreApplication::instance());
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    const Asker window{parent, parent != nullptr};
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, window, path, what](int exitCode, QProcess::ExitStatus status) {
                         // The finished handler frees the process however it ended.
                         opener->deleteLater();
                         if (status != QProcess::NormalExit)
                             Say(window, QString("Could not open %1 %2: %3 stopped unexpectedly.")
                                             .arg(what, path, kOpener));
                         else if (exitCode != 0)
                             Say(window, OpenerFailure(what, path, exitCode));
                     });
    QObject::connect(
        opener, &QProcess::errorOccurred, opener,
        [opener, window, path, what](QProcess::ProcessError error) {
            // A crash or other error is also followed by finished, which reports it; only a failed
            // start brings no finished signal.
            if (error != QProcess::FailedToStart)
                return;
            opener->deleteLater();
            Say(window,
                QString("Could not open %1 %2: %3 could not be started.").arg(what, path, kOpener));
        });
    // Reading stdin from the null device keeps the opener from reading the terminal.
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->start(kOpener, {path});
}

}  // namespace cvp::desktop
