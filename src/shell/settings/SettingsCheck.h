#pragma once
// The stored values the window cannot take as they are: of the wrong kind or
// out of range, from a hand edit or a damaged disk. Each of them gives its
// default; the window says so once, naming them.

#include <QSettings>
#include <QString>
#include <QStringList>

namespace cvp::shell {

// The keys of the user's file whose values are unusable, in file order;
// keys that are absent count as fine.
QStringList UnusableSettings(const QSettings& user);

// The notice for those keys; empty when there are none.
QString UnusableSettingsNotice(const QStringList& keys);

}  // namespace cvp::shell
