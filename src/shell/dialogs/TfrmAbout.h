#pragma once
// The About box: the program's name, version and build date, and the maker's
// support and sales contacts.

#include <QDialog>
#include <QString>
#include <string>

namespace cvp::shell {

class TfrmAbout : public QDialog {
public:
    // Reads the version block and the date of the executable at executablePath.
    TfrmAbout(QWidget* parent, const QString& executablePath, const QString& skinName = {});

    QWidget* dxRibbon1 = nullptr;
};

// Shows the box for the running executable and returns when it is closed.
void ShowAboutBox(QWidget* parent, const QString& skinName);

// The first four numbers of a dotted version, missing ones as 0: "2.1" gives "2.1.0.0".
QString FourPartVersion(const std::string& version);

// The file's modification date as "dd mmm yyyy" with English month names;
// empty when the file cannot be read.
QString FileDateText(const QString& path);

}  // namespace cvp::shell
