#pragma once
// The save dialog for a PDF file, alike for Save as PDF and Print To File:
// the toolkit's own dialog (tests find it by its object name), which asks
// before it replaces a file and adds ".pdf" to a name without a suffix.

class QFileDialog;
class QString;

namespace cvp::shell {

void SetUpPdfSaveDialog(QFileDialog& dialog, const QString& objectName);

}  // namespace cvp::shell
