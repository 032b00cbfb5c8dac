#include "shell/RunViewer.h"

#include <QApplication>
#include <QFile>
#include <QStringList>

#include "shell/TfrmPreview.h"

namespace cvp::shell {

int RunViewer(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Corvane Preview");
    // Qt has taken its own options (-platform and the like) out by now.
    const QStringList arguments = QApplication::arguments();
    std::vector<std::string> args;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        args.push_back(QFile::encodeName(arguments[i]).toStdString());
    TfrmPreview window(args);
    // The registration switches end the program without a window; so does
    // an open dialog cancelled at start.
    // TODO(file-type registration): perform window.Startup.registerMachine,
    // registerUser and unregisterAll here once that module exists.
    if (window.ExitRequested || !window.StartupCompleted())
        return 0;
    return app.exec();
}

}  // namespace cvp::shell
