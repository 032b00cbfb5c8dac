/*
 * Turns stored setting text and variants into values, giving a fallback for anything malformed
 * instead of an error. ParsePlacementRect and PlacementRectText are inverses: the writer stores
 * right as left plus width, and the reader subtracts it back.
 */
#include "shell/settings/SettingsValues.h"

#include <QStringList>
#include <limits>

namespace cvp::shell {

std::optional<QRect> ParsePlacementRect(const QString& text) {
    const QStringList parts = text.split(',');
    if (parts.size() != 4)
        return std::nullopt;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    // A hand-edited file may hold sides further apart than a size can be.
    const long long width = static_cast<long long>(v[2]) - v[0];
    const long long height = static_cast<long long>(v[3]) - v[1];
    constexpr long long kMaxSide = std::numeric_limits<int>::max();
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return std::nullopt;
    // "10,20,110,70" gives a rectangle at (10,20) of size 100 by 50.
    return QRect(QPoint(v[0], v[1]), QSize(static_cast<int>(width), static_cast<int>(height)));
}

QString PlacementRectText(const QRect& r) {
    return QString("%1,%2,%3,%4")
        .arg(r.left())
        .arg(r.top())
        .arg(r.left() + r.width())
        .arg(r.top() + r.height());
}

int PdfViewActionValue(const QVariant& value) {
    bool ok = false;
    const int action = value.toInt(&ok);
    return ok && action >= 0 && action <= 2 ? action : 0;
}

int MaxHistoryItemsValue(const QVariant& value) {
    bool ok = false;
    const int items = value.toInt(&ok);
    return ok && items >= 0 ? items : 0;
}

int MaxLinesValue(const QVariant& value) {
    bool ok = false;
    const int maxLines = value.toInt(&ok);
    // Zero is kept. Only a negative or unreadable value gives kDefaultMaxLines.
    return ok && maxLines >= 0 ? maxLines : kDefaultMaxLines;
}

}  // namespace cvp::shell
