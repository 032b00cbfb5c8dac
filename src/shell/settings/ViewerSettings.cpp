/*
 * Gives the window its stored settings. Each reader opens the user file anew through UserSettings,
 * reads its keys and converts them so that unreadable values come back unset or defaulted.
 * SetAsideDamagedSettings learns of a parse error only if its open is the first in the process, as
 * its comment notes. MaxLines alone is read from the system-scope file. Page setup travels in
 * optional fields, so an unset field leaves its key in the file untouched.
 */
#include "shell/settings/ViewerSettings.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "desktop/PrivateSettings.h"
#include "history/HistoryPassPhrase.h"
#include "shell/settings/SettingsValues.h"
#include "shell/settings/StoredDecoration.h"

namespace cvp::shell {

QSettings UserSettings() {
    // INI format in the user scope. Every call gives a new object on the same file.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "Corvane", "cvPreview");
}

namespace {

// nullopt tells a missing key apart from an empty stored text.
std::optional<QString> Text(QSettings& s, const char* key) {
    if (!s.contains(key))
        return std::nullopt;
    return s.value(key).toString();
}

// Bytes no text file holds (a NUL, control codes other than tab and line
// ends): the file is not a settings file, however the parser took it.
bool NotText(const QString& path) {
    QFile file(path);
    // A file that cannot be opened counts as text here. The caller's isReadable check catches that
    // case.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Only the first 1 << 20 bytes (one MiB) are scanned.
    constexpr qint64 kLooked = 1 << 20;
    const QByteArray bytes = file.read(kLooked);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r')
            return true;
    }
    return false;
}

}  // namespace

std::optional<QString> SetAsideDamagedSettings() {
    // The file is parsed once per process and then served from a cache:
    // only the first reader learns of a parse error.
    QString path;
    bool damaged = false;
    {
        QSettings settings = UserSettings();
        path = settings.fileName();
        damaged = settings.status() != QSettings::NoError;
    }
    const QFileInfo info(path);
    // A missing file is not damage; the defaults apply without a notice.
    if (!info.exists())
        return std::nullopt;
    // A folder at the path, an unreadable file, or control bytes all count as damage even when the
    // parse raised no error.
    damaged = damaged || !info.isFile() || !info.isReadable() || NotText(path);
    if (!damaged)
        return std::nullopt;
    QString aside = path + ".damaged";
    // When a ".damaged" file is already there, a yyyyMMdd-hhmmss suffix keeps both.
    if (QFileInfo::exists(aside))
        aside += "-" + QDateTime::currentDateTime().toString("yyyyMMdd-hhmmss");
    // If the rename fails the file stays where it is. The defaults are still used, and the notice
    // names no kept copy.
    if (!QFile::rename(path, aside))
        return QString("The settings file %1 could not be read; the defaults are used.").arg(path);
    return QString(
               "The settings file %1 could not be read; it was kept as %2 and the defaults "
               "are used.")
        .arg(path, aside);
}

std::string StoredHistoryPassPhrase() {
    QSettings user = UserSettings();
    // A phrase the user wrote into a file others may read is made private now.
    cvp::desktop::KeepSettingsPrivate(user);
    const std::string phrase = user.value("Settings/HistoryPassPhrase").toString().toStdString();
    // A missing or empty phrase gives the default phrase.
    return phrase.empty() ? cvp::history::DefaultHistoryPassPhrase() : phrase;
}

int StoredPdfViewAction() {
    // The default 0 makes a missing key read as action 0.
    return PdfViewActionValue(UserSettings().value("Settings/PDFViewAction", 0));
}

int StoredMaxHistoryItems() {
    return MaxHistoryItemsValue(UserSettings().value("Settings/MaxHistoryItems", 0));
}

int StoredMaxLines() {
    // The system scope gives the machine-wide file, not the user's.
    QSettings machine(QSettings::IniFormat, QSettings::SystemScope, "Corvane", "cvPreview");
    if (!machine.contains("Settings/MaxLines"))
        return kDefaultMaxLines;
    return MaxLinesValue(machine.value("Settings/MaxLines"));
}

TStoredTexts ReadStoredTexts() {
    QSettings user = UserSettings();
    TStoredTexts texts;
    texts.font = Text(user, "MainForm/dxFont_Text");
    texts.fontSize = Text(user, "MainForm/dxFontSize_Text");
    texts.printer = Text(user, "MainForm/dxPrinter_Text");
    texts.theme = Text(user, "MainForm/dxThemeCombo_Text");
    texts.zoom = Text(user, "MainForm/dxZoom_Text");
    bool ok = false;
    // pdfZoom stays unset unless the stored text reads as a whole number.
    const int zoom = user.value("MainForm/dxPDFzoom_Value").toInt(&ok);
    if (ok)
        texts.pdfZoom = zoom;
    return texts;
}

namespace {

std::optional<double> Margin(const QSettings& user, const char* key) {
    bool ok = false;
    const double value = user.value(key).toDouble(&ok);
    // Written as !(value >= 0) so that a NaN is rejected too; a plain value < 0 would let it
    // through.
    if (!ok || !(value >= 0))
        return std::nullopt;
    return value;
}

std::optional<bool> Flag(const QSettings& user, const char* key) {
    const QString text = user.value(key).toString();
    if (text == "true" || text == "false")
        return text == "true";
    return std::nullopt;
}

}  // namespace

bool StoredSheetView() {
    return Flag(UserSettings(), "MainForm/SheetView").value_or(false);
}

bool StoredReloadOnChange() {
    return Flag(UserSettings(), "MainForm/ReloadOnChange").value_or(false);
}

TStoredPageSetup ReadStoredPageSetup() {
    QSettings user = UserSettings();
    TStoredPageSetup setup;
    setup.marginTop = Margin(user, "PageSetup/MarginTop");
    setup.marginBottom = Margin(user, "PageSetup/MarginBottom");
    setup.marginLeft = Margin(user, "PageSetup/MarginLeft");
    setup.marginRight = Margin(user, "PageSetup/MarginRight");
    if (user.contains("PageSetup/Borders"))
        setup.borders = user.value("PageSetup/Borders").toString();
    setup.pageNumbers = Flag(user, "PageSetup/PageNumbers");
    setup.decoration = ReadStoredDecoration(user);
    const QString longLines = user.value("PageSetup/LongLines").toString();
    // "Cut" gives false and "Wrap" gives true. Any other text leaves the field unset.
    if (longLines == "Cut" || longLines == "Wrap")
        setup.wrapLongLines = longLines == "Wrap";
    bool ok = false;
    const int minSize = user.value("PageSetup/MinFontSize").toInt(&ok);
    // The range 1 to 72 matches the MinFontSize rule in SettingsCheck.
    if (ok && minSize >= 1 && minSize <= 72)
        setup.minFontSize = minSize;
    setup.rawControlCharacters = Flag(user, "PageSetup/RawControlCharacters");
    setup.keepBlankPages = Flag(user, "PageSetup/KeepBlankPages");
    return setup;
}

void WriteStoredPageSetup(QSettings& user, const TStoredPageSetup& setup) {
    // Only margins that are set are written. An unset one leaves its existing key in place rather
    // than removing it.
    auto margin = [&user](const char* key, const std::optional<double>& value) {
        if (value)
            user.setValue(key, *value);
    };
    margin("PageSetup/MarginTop", setup.marginTop);
    margin("PageSetup/MarginBottom", setup.marginBottom);
    margin("PageSetup/MarginLeft", setup.marginLeft);
    margin("PageSetup/MarginRight", setup.marginRight);
    if (setup.borders)
        user.setValue("PageSetup/Borders", *setup.borders);
    if (setup.pageNumbers)
        user.setValue("PageSetup/PageNumbers", *setup.pageNumbers);
    // The decoration's keys are written only when a decoration is present. Once written, later
    // reads take the full decoration path instead of PageNumbers.
    if (setup.decoration)
        WriteStoredDecoration(user, *setup.decoration);
    if (setup.wrapLongLines)
        user.setValue("PageSetup/LongLines", *setup.wrapLongLines ? "Wrap" : "Cut");
    if (setup.minFontSize)
        user.setValue("PageSetup/MinFontSize", *setup.minFontSize);
    if (setup.rawControlCharacters)
        user.setValue("PageSetup/RawControlCharacters", *setup.rawControlCharacters);
    if (setup.keepBlankPages)
        user.setValue("PageSetup/KeepBlankPages", *setup.keepBlankPages);
}

}  // namespace cvp::shell
