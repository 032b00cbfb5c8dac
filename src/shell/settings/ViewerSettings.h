#pragma once
// The window's stored settings (INI file ~/.config/Corvane/cvPreview.ini;
// "MaxLines" from the machine-wide file /etc/xdg/Corvane/cvPreview.ini):
// read at start, written at close.

#include <QSettings>
#include <QString>
#include <optional>
#include <string>

#include "pageprinter/PageDecoration.h"

namespace cvp::shell {

// The user's settings file.
QSettings UserSettings();

// A user settings file that cannot be read is moved aside (never written
// over) so that the run starts from the defaults; the notice says where it
// went. Nothing when the file is fine or absent.
std::optional<QString> SetAsideDamagedSettings();

// "Settings/HistoryPassPhrase"; the default phrase when it is missing or empty.
std::string StoredHistoryPassPhrase();
// "Settings/PDFViewAction": 0, 1 or 2; 0 when missing or of another kind.
int StoredPdfViewAction();
// "Settings/MaxHistoryItems": 0 (no limit) when missing, negative or not a number.
int StoredMaxHistoryItems();
// "Settings/MaxLines" of the machine-wide file: 200 when missing or not a
// whole number.
int StoredMaxLines();

// The list texts and the PDF zoom stored at the last close.
struct TStoredTexts {
    std::optional<QString> font, fontSize, printer, theme, zoom;
    std::optional<int> pdfZoom;
};
TStoredTexts ReadStoredTexts();

// "MainForm/SheetView": whether the preview showed sheets; false when
// missing or not true/false.
bool StoredSheetView();
// "MainForm/ReloadOnChange": whether a report is read again when its file
// changes; false when missing or not true/false.
bool StoredReloadOnChange();

// Page Setup's margins (in the page printer's unit), border sides ("tblr",
// any of them), page numbers, the page decoration (StoredDecoration.h) and
// how reports are read and laid out, under "PageSetup"; a value missing or of
// the wrong kind is left out.
struct TStoredPageSetup {
    std::optional<double> marginTop, marginBottom, marginLeft, marginRight;
    std::optional<QString> borders;
    std::optional<bool> pageNumbers;
    std::optional<cvp::pageprinter::TPageDecoration> decoration;
    std::optional<bool> wrapLongLines;  // "LongLines": "Cut" or "Wrap"
    std::optional<int> minFontSize;     // 1 to 72
    std::optional<bool> rawControlCharacters, keepBlankPages;
};
TStoredPageSetup ReadStoredPageSetup();
void WriteStoredPageSetup(QSettings& user, const TStoredPageSetup& setup);

}  // namespace cvp::shell
