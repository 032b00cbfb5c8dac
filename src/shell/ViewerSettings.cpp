/*
 * Reads the viewer's stored options into the preview window at start and writes them back at
 * close, through QSettings INI files. Each call opens its own QSettings object on the per-user
 * file; only the MaxLines limit is read from the system-wide file. ApplyStoredSettings fills
 * PDFViewAction, the history limit and the pass phrase first, and stops there when the window's
 * LoadSettings is off.
 */
#include "shell/ViewerSettings.h"

#include <QSettings>
#include <QSpinBox>

#include "history/HistoryPassPhrase.h"
#include "shell/TfrmPreview.h"

namespace cvp::shell {

namespace {

constexpr int kDefaultMaxLines = 200;

QSettings UserSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "Corvane", "cvPreview");
}

}  // namespace

std::string StoredHistoryPassPhrase() {
    const std::string phrase =
        UserSettings().value("Settings/HistoryPassPhrase").toString().toStdString();
    return phrase.empty() ? cvp::history::DefaultHistoryPassPhrase() : phrase;
}

void ApplyStoredSettings(TfrmPreview& window) {
    QSettings user = UserSettings();
    bool ok = false;
    const int action = user.value("Settings/PDFViewAction", 0).toInt(&ok);
    // Any value outside 0..2, or one that does not read as a number, falls back to 0: a stored 5
    // and a stored "abc" both give 0.
    window.PDFViewAction = ok && action >= 0 && action <= 2 ? action : 0;
    window.HistoryPassPhrase = StoredHistoryPassPhrase();
    const int maxItems = user.value("Settings/MaxHistoryItems", 0).toInt(&ok);
    window.ShowMaxHistItems(ok && maxItems >= 0 ? maxItems : 0);
    if (!window.LoadSettings) {
        window.MaxLines = 0;
        return;
    }
    // The placement is restored only when no bar layout was stored or the stored one was accepted;
    // a refused layout leaves the placement as built.
    if (user.contains("Toolbar/State") &&
        window.restoreState(user.value("Toolbar/State").toByteArray()))
        window.restoreGeometry(user.value("MainForm/Geometry").toByteArray());
    else if (!user.contains("Toolbar/State"))
        window.restoreGeometry(user.value("MainForm/Geometry").toByteArray());
    const int zoom = user.value("MainForm/dxPDFzoom_Value", 100).toInt(&ok);
    if (ok)
        window.dxPDFzoom->setValue(zoom);

    QSettings machine(QSettings::IniFormat, QSettings::SystemScope, "Corvane", "cvPreview");
    window.MaxLines = kDefaultMaxLines;
    if (machine.contains("Settings/MaxLines")) {
        const int maxLines = machine.value("Settings/MaxLines").toInt(&ok);
        // 200 lines when the system file's value does not read as a number.
        window.MaxLines = ok ? maxLines : kDefaultMaxLines;
    }
}

void SaveViewerSettings(TfrmPreview& window) {
    QSettings user = UserSettings();
    if (window.SaveToolbarOnClose)
        user.setValue("Toolbar/State", window.saveState());
    user.setValue("MainForm/Geometry", window.saveGeometry());
    user.setValue("MainForm/dxPDFzoom_Value", window.dxPDFzoom->value());
    user.setValue("Settings/PDFViewAction", window.PDFViewAction);
    user.setValue("Settings/MaxHistoryItems", window.dxMaxHist->value());
}

}  // namespace cvp::shell
