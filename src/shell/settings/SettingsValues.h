#pragma once
// The values of the settings files as the window takes them: anything a hand
// edit can leave there gives the default, never an error.

#include <QRect>
#include <QString>
#include <QVariant>
#include <optional>

namespace cvp::shell {

inline constexpr int kDefaultMaxLines = 200;

// "left,top,right,bottom" of a stored placement; nullopt unless four whole
// numbers make a rectangle of some size.
std::optional<QRect> ParsePlacementRect(const QString& text);
// The text a placement is stored as.
QString PlacementRectText(const QRect& rect);

// "PDFViewAction": 0, 1 or 2; 0 otherwise.
int PdfViewActionValue(const QVariant& value);
// "MaxHistoryItems": 0 (no limit) when missing, negative or not a number.
int MaxHistoryItemsValue(const QVariant& value);
// "MaxLines": 200 when missing, negative or not a whole number.
int MaxLinesValue(const QVariant& value);

}  // namespace cvp::shell
