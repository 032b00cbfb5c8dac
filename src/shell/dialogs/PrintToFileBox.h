#pragma once
// The question a job into a file asks for the file's name.

#include <optional>
#include <string>

class QWidget;

namespace cvp::shell {

// "Print To File" with the prompt "Enter File Name", initially empty; nothing
// when the box is cancelled.
std::optional<std::string> AskPrintToFileName(QWidget* parent);

}  // namespace cvp::shell
