#pragma once
// The program's colour schemes: a palette and a few rules for the window's
// bars, menu and status bar, and the colour of the dialogs' title strip.

#include <QColor>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace cvp::shell {

struct TColourScheme {
    QString name;
    QColor window, windowText;  // dialogs and panels
    QColor base, text;          // lists and fields
    QColor button, buttonText;
    QColor highlight, highlightedText;
    QColor strip, stripText;  // bars, menu bar, status bar, title strips
    bool dark = false;
};

// The names, sorted as the user's language sorts them.
QStringList ColourSchemeNames();
// The scheme of exactly this name; nothing for any other text.
std::optional<TColourScheme> FindColourScheme(const QString& name);

QPalette SchemePalette(const TColourScheme& scheme);
QString SchemeStyleSheet(const TColourScheme& scheme);

// Dresses the whole program in the scheme named skinName; a name that is no
// scheme gives the native look and empties skinName.
void ApplyColourScheme(QString& skinName);

// The height of a dialog's title strip.
constexpr int kTitleStripHeight = 24;

// A dialog's title strip in the colours of the scheme it was opened with;
// the native look for an empty or unknown name.
void PaintTitleStrip(QWidget* strip, const QString& skinName);

// WCAG contrast ratio of two colours, 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

}  // namespace cvp::shell
