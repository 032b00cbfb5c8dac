/*
 * Builds the About dialog from the executable's version block. It shows a title strip, the
 * program's icon and name, a Version tab with the version, file date and display platform, and a
 * Support tab of contact links. FourPartVersion and FileDateText turn the raw version string and
 * the file time into the shown texts. ShowAboutBox runs the dialog modally for the running
 * executable.
 */
#include "shell/dialogs/TfrmAbout.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>

#include "shell/look/ColourSchemes.h"

#include "shell/look/ProgramIcon.h"
#include "support/FileChecks.h"
#include "support/VersionInfo.h"

namespace cvp::shell {
namespace {

struct ContactLink {
    const char* text;
    const char* target;
};

constexpr ContactLink kContacts[] = {
    {"Email Support", "mailto:support@corvane.com"},
    {"Email Sales", "mailto:sales@corvane.com"},
    {"Support Web Site", "https://www.corvane.com/support"},
    {"Corvane Web Site", "https://www.corvane.com/"},
};

// Each link opens in the system's handler when clicked, and the tooltip shows its target.
QLabel* MakeLink(const ContactLink& contact, QWidget* parent) {
    auto* label =
        new QLabel(QString("<a href=\"%1\">%2</a>").arg(contact.target, contact.text), parent);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    label->setOpenExternalLinks(true);
    label->setToolTip(contact.target);
    return label;
}

QWidget* MakeVersionPage(const QString& version, const QString& date, QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* form = new QFormLayout(page);
    auto* versionText = new QLabel(version, page);
    versionText->setObjectName("version");
    // Selectable, so the version can be copied into a problem report.
    versionText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* dateText = new QLabel(date, page);
    dateText->setObjectName("buildDate");
    form->addRow("Version:", versionText);
    form->addRow("Build Date:", dateText);
    // Which display system the window runs on, for a report of a problem.
    auto* platformText = new QLabel(QGuiApplication::platformName(), page);
    platformText->setObjectName("platform");
    platformText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow("Display:", platformText);
    return page;
}

QWidget* MakeSupportPage(QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    for (const ContactLink& contact : kContacts)
        column->addWidget(MakeLink(contact, page));
    column->addStretch(1);
    return page;
}

}  // namespace

QString FourPartVersion(const std::string& version) {
    QStringList parts = QString::fromStdString(version).trimmed().split('.');
    QStringList numbers;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        uint value = i < parts.size() ? parts[i].trimmed().toUInt(&ok) : 0;
        numbers << QString::number(ok ? value : 0);
    }
    return numbers.join('.');
}

QString FileDateText(const QString& path) {
    QFileInfo info(path);
    // A missing file gives an empty date rather than a made-up one.
    if (!info.exists())
        return {};
    // Month names stay English whatever the user's language, like the other texts.
    return QLocale::c().toString(info.lastModified().date(), "dd MMM yyyy");
}

TfrmAbout::TfrmAbout(QWidget* parent, const QString& executablePath, const QString& skinName)
    : QDialog(parent) {
    cvp::support::VersionInfo info = cvp::support::ReadVersionInfo(executablePath.toStdString());
    QString appName = QString::fromStdString(info.fileDescription);
    // The file description from the version block names the program, both in the title and in the
    // heading.
    setWindowTitle(QString("About %appname%").replace("%appname%", appName));
    setWindowIcon(ProgramIcon());

    // Escaped because the heading is rich text and the description comes from the file.
    auto* heading = new QLabel(QString("<b>%1</b>").arg(appName.toHtmlEscaped()), this);
    auto* picture = new QLabel(this);
    picture->setPixmap(ProgramPixmap(64));

    auto* pages = new QTabWidget(this);
    pages->addTab(
        MakeVersionPage(FourPartVersion(info.fileVersion), FileDateText(executablePath), pages),
        "Version");
    pages->addTab(MakeSupportPage(pages), "Support");

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton("Close", QDialogButtonBox::AcceptRole);
    // Close is the default button, so Enter closes the box through accept.
    close->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addWidget(heading, 1);
    dxRibbon1 = new QWidget(this);
    dxRibbon1->setObjectName("dxRibbon1");
    // The strip has a fixed height and is painted for the given skin name.
    dxRibbon1->setFixedHeight(kTitleStripHeight);
    PaintTitleStrip(dxRibbon1, skinName);
    auto* column = new QVBoxLayout(this);
    column->addWidget(dxRibbon1);
    column->addLayout(top);
    column->addWidget(pages, 1);
    column->addWidget(buttons);
    setMinimumWidth(360);
}

void ShowAboutBox(QWidget* parent, const QString& skinName) {
    // Built on the stack and run with exec, so the call returns only once the box is closed, and
    // the box is destroyed then.
    TfrmAbout box(parent, QString::fromStdString(cvp::support::ExecutablePath()), skinName);
    box.exec();
}

}  // namespace cvp::shell
