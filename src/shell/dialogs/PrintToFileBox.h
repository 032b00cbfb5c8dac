#pragma once
// The question a job into a file asks for the file's name: a name typed or
// chosen with Browse. A name without a folder, or with a relative one, is
// taken in the user's documents folder, never in whatever folder the program
// happened to be started from.

#include <QDialog>
#include <QString>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace cvp::shell {

class TPrintToFileBox : public QDialog {
    Q_OBJECT
public:
    explicit TPrintToFileBox(QWidget* parent);

    QLabel* lblPrompt = nullptr;
    QLineEdit* edFileName = nullptr;
    QPushButton* btnBrowse = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // The file the job goes into: the name as typed, trimmed, with a
    // relative one taken in the documents folder; empty when none is typed.
    QString ChosenPath() const;

private:
    // A save dialog starting in the documents folder (or in the folder of
    // the name typed), which asks before it names a file that exists.
    void BrowseClick();
};

// The folder a relative print file name is taken in: the XDG documents
// folder, or the home folder when that does not exist.
QString PrintToFileFolder();
// The name made absolute in that folder ("~/" is the home folder).
QString PrintToFilePath(const QString& typed);

// "Print To File" with the prompt "Enter File Name", initially empty; the
// absolute path of the file chosen, nothing when the box is cancelled.
std::optional<std::string> AskPrintToFileName(QWidget* parent);

}  // namespace cvp::shell
