#include "shell/RunViewer.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStringList>

namespace cvp::shell {

int RunViewer(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Corvane Preview");
    QStringList args = QApplication::arguments();
    QString path;
    for (int i = 1; i < args.size(); ++i)
        if (!args[i].startsWith('-'))
            path = args[i];
    if (path.isEmpty())
        path = QFileDialog::getOpenFileName(nullptr, "Open");
    if (path.isEmpty())
        return 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox::critical(nullptr, "Corvane Preview", file.errorString());
        return 1;
    }
    QMainWindow window;
    window.setWindowTitle("Corvane Preview - " + path);
    auto* view = new QPlainTextEdit(&window);
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setFont(QFont("Courier New", 10));
    view->setPlainText(QString::fromUtf8(file.readAll()));
    window.setCentralWidget(view);
    window.resize(900, 700);
    window.show();
    return app.exec();
}

}  // namespace cvp::shell
