/*
 * Holds a fixed table of named colour schemes and turns one into an application palette and a
 * style sheet for the main window's bars, menu and status bar. ApplyColourScheme looks the name
 * up, switches the icon theme by how dark the strip colour is, and installs both palette and
 * sheet. For an unknown name it falls back to the desktop style's standard palette and no sheet.
 * PaintTitleStrip colours a single dialog strip the same way, and Luminance serves both the
 * dark-bar test and ContrastRatio.
 */
#include "shell/look/ColourSchemes.h"

#include "shell/look/DesktopIcons.h"

#include <QApplication>
#include <QCollator>
#include <QLocale>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

namespace cvp::shell {
namespace {

// Parses a "#rrggbb" text; a malformed one gives an invalid QColor.
QColor C(const char* hex) {
    return QColor(QString::fromLatin1(hex));
}

// The arguments follow the field order of TColourScheme, so every table row below must keep that
// order too.
TColourScheme Make(const char* name, const char* window, const char* windowText, const char* base,
                   const char* text, const char* button, const char* buttonText,
                   const char* highlight, const char* highlightedText, const char* strip,
                   const char* stripText, bool dark) {
    return {QString::fromLatin1(name),
            C(window),
            C(windowText),
            C(base),
            C(text),
            C(button),
            C(buttonText),
            C(highlight),
            C(highlightedText),
            C(strip),
            C(stripText),
            dark};
}

// Built once on first use and kept for the program's life; names stay in table order here, and
// only ColourSchemeNames sorts them.
const std::vector<TColourScheme>& Schemes() {
    static const std::vector<TColourScheme> schemes = {
        Make("Black", "#2b2b2b", "#f0f0f0", "#1e1e1e", "#f0f0f0", "#3c3c3c", "#f0f0f0", "#3d6fb6",
             "#ffffff", "#141414", "#e8e8e8", true),
        Make("Blue", "#dbe6f4", "#10243f", "#ffffff", "#000000", "#c5d7ee", "#10243f", "#2c64b0",
             "#ffffff", "#9fbde6", "#0b1f3a", false),
        Make("Caramel", "#efe4cf", "#2b1d0e", "#fffaf0", "#2b1d0e", "#e0cfae", "#2b1d0e", "#7f5226",
             "#ffffff", "#c9a678", "#24180a", false),
        Make("DarkSide", "#2e3440", "#eceff4", "#242933", "#eceff4", "#3b4252", "#eceff4",
             "#88c0d0", "#1b1f27", "#1c1f26", "#d8dee9", true),
        Make("iMaginary", "#f4f4f8", "#1a1a2a", "#ffffff", "#1a1a2a", "#e6e6ef", "#1a1a2a",
             "#5b4b9a", "#ffffff", "#d9d9ea", "#1a1a2a", false),
        Make("Office2007Black", "#535353", "#ffffff", "#f8f8f8", "#000000", "#6a6a6a", "#ffffff",
             "#f5c34b", "#000000", "#2d2d2d", "#f0f0f0", true),
        Make("Office2007Blue", "#c4d9f1", "#15428b", "#ffffff", "#000000", "#d5e4f7", "#15428b",
             "#ffd86b", "#000000", "#a4c2e8", "#0e2f63", false),
        Make("Office2007Green", "#d4e5d0", "#1e3d1a", "#ffffff", "#000000", "#c2dcbc", "#1e3d1a",
             "#f5c34b", "#000000", "#9fc69a", "#10290d", false),
        Make("Office2007Pink", "#f4d9e4", "#4a1030", "#ffffff", "#000000", "#efc6d6", "#4a1030",
             "#a93a68", "#ffffff", "#e6a9c2", "#3a0a24", false),
        Make("Office2007Silver", "#e7e9ee", "#222222", "#ffffff", "#000000", "#d9dce3", "#222222",
             "#ffd86b", "#000000", "#c5cad3", "#1c1c1c", false),
        Make("Seven", "#f0f0f0", "#000000", "#ffffff", "#000000", "#e9e9e9", "#000000", "#0a64c8",
             "#ffffff", "#dfe9f5", "#000000", false),
        Make("SevenClassic", "#d4d0c8", "#000000", "#ffffff", "#000000", "#d4d0c8", "#000000",
             "#0a246a", "#ffffff", "#e4e1da", "#000000", false),
    };
    return schemes;
}

double Luminance(const QColor& c) {
    auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

}  // namespace

QStringList ColourSchemeNames() {
    QStringList names;
    for (const TColourScheme& scheme : Schemes())
        names.append(scheme.name);
    // In the user's language; the "C" locale would sort by code point and
    // put "iMaginary" last, so it sorts as English does.
    QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English);
    const QCollator collator(locale);
    // The collator serves as the less-than comparison, so the order follows the locale's rules
    // rather than QString's operator<.
    std::sort(names.begin(), names.end(), collator);
    return names;
}

// Compared with QString's ==, so the match is case-sensitive: "black" finds nothing.
std::optional<TColourScheme> FindColourScheme(const QString& name) {
    for (const TColourScheme& scheme : Schemes())
        if (scheme.name == name)
            return scheme;
    return std::nullopt;
}

QPalette SchemePalette(const TColourScheme& s) {
    QPalette p;
    p.setColor(QPalette::Window, s.window);
    p.setColor(QPalette::WindowText, s.windowText);
    p.setColor(QPalette::Base, s.base);
    // Alternate rows take the button colour, so they differ from Base by the scheme's own shade.
    p.setColor(QPalette::AlternateBase, s.button);
    p.setColor(QPalette::Text, s.text);
    // Placeholder text is dimmed toward its field: darker window text on dark schemes, a much
    // lighter text colour on light ones.
    p.setColor(QPalette::PlaceholderText, s.dark ? s.windowText.darker(140) : s.text.lighter(250));
    p.setColor(QPalette::Button, s.button);
    p.setColor(QPalette::ButtonText, s.buttonText);
    p.setColor(QPalette::Highlight, s.highlight);
    p.setColor(QPalette::HighlightedText, s.highlightedText);
    p.setColor(QPalette::ToolTipBase, s.base);
    p.setColor(QPalette::ToolTipText, s.text);
    // The four bevel shades come from the button colour: lighter(130) and lighter(115) brighten by
    // 30% and 15%, darker(130) and darker(160) divide the brightness by 1.3 and 1.6.
    p.setColor(QPalette::Light, s.button.lighter(130));
    p.setColor(QPalette::Midlight, s.button.lighter(115));
    p.setColor(QPalette::Mid, s.button.darker(130));
    p.setColor(QPalette::Dark, s.button.darker(160));
    p.setColor(QPalette::Shadow, QColor(0, 0, 0));
    p.setColor(QPalette::Link, s.dark ? QColor("#8ab4f8") : QColor("#0b57d0"));
    // Switched-off text halfway to its background: lighter() leaves black black.
    const auto halfway = [](const QColor& a, const QColor& b) {
        // Integer halving per channel: black text on a white window gives (127, 127, 127).
        return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2,
                      (a.blue() + b.blue()) / 2);
    };
    // Only the Disabled group is overridden here; the calls above, made without a group, set the
    // role in every group.
    p.setColor(QPalette::Disabled, QPalette::WindowText, halfway(s.windowText, s.window));
    p.setColor(QPalette::Disabled, QPalette::Text, halfway(s.text, s.base));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, halfway(s.buttonText, s.button));
    return p;
}

QString SchemeStyleSheet(const TColourScheme& s) {
    // Only colours from the table go into the sheet, never a stored text.
    const QString strip = s.strip.name(), stripText = s.stripText.name();
    // %1 and %2 colour the bars, menu bar and status bar; %3 and %4 mark a selected menu item and
    // checked or pressed buttons; %5, the button text colour, draws their border. QColor::name()
    // gives a plain "#rrggbb" for each argument.
    return QStringLiteral(
               "QMainWindow > QToolBar { background: %1; border: none; }"
               "QMainWindow > QToolBar > QLabel, QMainWindow > QToolBar > QToolButton,"
               "QMainWindow > QToolBar QLabel { color: %2; }"
               "QMenuBar { background: %1; color: %2; }"
               "QMenuBar::item { background: transparent; color: %2; }"
               "QMenuBar::item:selected { background: %3; color: %4; }"
               "QStatusBar { background: %1; color: %2; }"
               "QStatusBar > QLabel { color: %2; }"
               // The desktop's style draws a checked or pressed button a shade
               // darker, unseen on dark buttons: the highlight shows it.
               "QPushButton:checked, QPushButton[checkable=\"true\"]:pressed {"
               " background: %3; color: %4; border: 1px solid %5; border-radius: 3px;"
               " padding: 2px 6px; }"
               "QCheckBox::indicator:pressed { background: %3; border: 1px solid %5; }")
        .arg(strip, stripText, s.highlight.name(), s.highlightedText.name(), s.buttonText.name());
}

void ApplyColourScheme(QString& skinName) {
    if (std::optional<TColourScheme> scheme = FindColourScheme(skinName)) {
        // Strips whose relative luminance is under 0.2 count as dark and get the dark icon theme.
        UseIconsForDarkBars(Luminance(scheme->strip) < 0.2);
        QApplication::setPalette(SchemePalette(*scheme));
        qApp->setStyleSheet(SchemeStyleSheet(*scheme));
        skinName = scheme->name;
        return;
    }
    // No such scheme: the desktop's own look.
    UseIconsForDarkBars(false);
    // The style's standard palette rather than the current one, so no colour of a scheme applied
    // earlier survives.
    QApplication::setPalette(QApplication::style()->standardPalette());
    qApp->setStyleSheet(QString());
    // Emptied so that a later PaintTitleStrip with this name takes the native branch.
    skinName.clear();
}

void PaintTitleStrip(QWidget* strip, const QString& skinName) {
    // Stored as a dynamic property whether or not the scheme exists, so the strip carries the name
    // it was painted with.
    strip->setProperty("skinName", skinName);
    if (std::optional<TColourScheme> scheme = FindColourScheme(skinName)) {
        QPalette palette = strip->palette();
        palette.setColor(QPalette::Window, scheme->strip);
        palette.setColor(QPalette::WindowText, scheme->stripText);
        strip->setPalette(palette);
        strip->setAutoFillBackground(true);
    } else {
        // With auto-fill off, the strip paints no background of its own.
        strip->setPalette(QPalette());
        strip->setAutoFillBackground(false);
    }
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    // Adding 0.05 to both keeps the ratio finite for black: white on black gives 1.05 / 0.05 = 21,
    // and a colour against itself gives 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace cvp::shell
