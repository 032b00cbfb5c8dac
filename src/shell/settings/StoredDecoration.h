#pragma once
// The page decoration kept under "PageSetup": the header and footer texts,
// their font, line numbers and bands, a key for each.

#include <QSettings>
#include <optional>

#include "pageprinter/PageDecoration.h"

namespace cvp::shell {

// The decoration stored; none when no key of it is there. Settings written
// before the decoration had keys of its own hold only "PageNumbers": true
// reads as the page-number preset, false as none. Values of the wrong kind
// keep the default of their field.
std::optional<cvp::pageprinter::TPageDecoration> ReadStoredDecoration(const QSettings& user);
void WriteStoredDecoration(QSettings& user, const cvp::pageprinter::TPageDecoration& decoration);

}  // namespace cvp::shell
