#pragma once
// After a PDF has been saved: is there a viewer, shall the file be opened, and
// opening it with the desktop's default application.

#include <QString>

class QWidget;

namespace cvp::shell {

// True when `xdg-mime query default application/pdf` names a desktop file;
// false when there is none or xdg-mime is missing or does not answer.
bool PDFViewerInstalled();

struct PdfViewAnswer {
    bool open = false;      // the user answered Yes
    bool remember = false;  // "Always perform this action" was ticked
};

// Asks "Preview PDF" with Yes and No; Escape or closing the box answers No.
// Without a viewer the box also warns "A PDF Viewer program was not detected".
PdfViewAnswer AskPreviewPdf(QWidget* parent, bool viewerInstalled);

// Opens the file with the desktop's default application; a failure is said.
void OpenFileWithShell(QWidget* parent, const QString& path);

}  // namespace cvp::shell
