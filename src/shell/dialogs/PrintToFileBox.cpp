#include "shell/dialogs/PrintToFileBox.h"

#include <QInputDialog>

namespace cvp::shell {

std::optional<std::string> AskPrintToFileName(QWidget* parent) {
    QInputDialog box(parent);
    box.setObjectName("PrintToFileBox");
    box.setWindowTitle("Print To File");
    box.setLabelText("Enter File Name");
    box.setInputMode(QInputDialog::TextInput);
    box.setTextValue("");
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue().toStdString();
}

}  // namespace cvp::shell
