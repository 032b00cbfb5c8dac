#include "shell/RunViewer.h"

#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStringList>

#include "document/DocumentReader.h"
#include "document/TextDecoding.h"

namespace cvp::shell {
namespace {

QString DocumentText(const cvp::document::DocumentLines& lines) {
    QString text;
    std::u32string decoded;
    for (size_t i = 0; i < lines.Count(); ++i) {
        cvp::document::DecodeLineInto(lines.Line(i), lines.Encoding(), decoded);
        text += QString::fromUcs4(decoded.data(), static_cast<qsizetype>(decoded.size()));
        text += '\n';
    }
    return text;
}

}  // namespace

// Until the page preview arrives the window shows the report's lines as read.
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
    cvp::document::DocumentLines lines;
    try {
        lines = cvp::document::ReadDocumentFile(path.toStdString());
    } catch (const cvp::document::EDocumentError& e) {
        QMessageBox::critical(nullptr, "Corvane Preview", path + ": " + e.what());
        return 1;
    }
    QMainWindow window;
    window.setWindowTitle("Corvane Preview - " + path);
    auto* view = new QPlainTextEdit(&window);
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setFont(QFont("Courier New", 10));
    view->setPlainText(DocumentText(lines));
    window.setCentralWidget(view);
    window.resize(900, 700);
    window.show();
    return app.exec();
}

}  // namespace cvp::shell
