/*
 * Asks xdg-mime whether the desktop names a default PDF application, asks the user whether to open
 * a PDF that has just been saved, and hands the opening to the desktop opener. The viewer check's
 * result is passed into the question, where false adds a warning footer below the buttons.
 */
#include "shell/dialogs/PdfViewQuestion.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStyle>

#include "desktop/DesktopOpener.h"

namespace cvp::shell {
namespace {

// Bounds both the wait for xdg-mime to start and the final wait after a hung query has been
// killed.
constexpr int kStartTimeoutMs = 2000;
constexpr int kQueryTimeoutMs = 5000;

// A row below the buttons with a small warning sign, like a task dialog's footer.
QWidget* MakeFooter(QMessageBox& box, const QString& text) {
    auto* footer = new QWidget(&box);
    footer->setObjectName("footer");
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 8, 0, 0);
    auto* sign = new QLabel(footer);
    // The sign is sized from the style's small-icon metric, so it matches other small icons under
    // the current style.
    int size = box.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &box);
    sign->setPixmap(
        box.style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, &box).pixmap(size, size));
    row->addWidget(sign);
    row->addWidget(new QLabel(text, footer), 1);
    return footer;
}

}  // namespace

bool PDFViewerInstalled() {
    QProcess query;
    query.setProcessChannelMode(QProcess::SeparateChannels);
    query.start("xdg-mime", {"query", "default", "application/pdf"}, QIODevice::ReadOnly);
    // A missing xdg-mime fails to start and ends up here.
    if (!query.waitForStarted(kStartTimeoutMs))
        return false;
    if (!query.waitForFinished(kQueryTimeoutMs)) {
        // A hung query is killed and then waited for once more, so the process has finished before
        // the QProcess goes out of scope.
        query.kill();
        query.waitForFinished(kStartTimeoutMs);
        return false;
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return false;
    // The answer is a desktop-file id, possibly followed by ";" and more ids.
    QString answer = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
    QString first = answer.section(';', 0, 0).trimmed();
    // ".desktop" is eight characters, so the size test asks for at least one character before it:
    // "viewer.desktop" passes, while ".desktop" or an empty answer does not.
    return first.size() > 8 && first.endsWith(".desktop");
}

PdfViewAnswer AskPreviewPdf(QWidget* parent, bool viewerInstalled) {
    QMessageBox box(parent);
    box.setObjectName("PdfViewQuestion");
    // The question keeps the desktop's look whatever the colour scheme.
    box.setPalette(box.style()->standardPalette());
    box.setWindowTitle("Corvane Preview");
    box.setIcon(QMessageBox::Question);
    box.setText("Preview PDF");
    box.setInformativeText("Would you like to preview the generated PDF file now?");
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    auto* always = new QCheckBox("Always perform this action", &box);
    box.setCheckBox(always);
    // Added last: the box rebuilds its layout whenever one of its parts is set.
    if (!viewerInstalled) {
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
            grid->addWidget(MakeFooter(box, "A PDF Viewer program was not detected"),
                            grid->rowCount(), 0, 1, grid->columnCount());
    }
    box.exec();
    PdfViewAnswer answer;
    // The check box is read after exec, while the box still exists; remember is reported for
    // either answer.
    answer.open = box.clickedButton() == box.button(QMessageBox::Yes);
    answer.remember = always->isChecked();
    return answer;
}

void OpenFileWithShell(QWidget* parent, const QString& path) {
    cvp::desktop::OpenWithDesktop(parent, path, "the PDF file");
}

}  // namespace cvp::shell
