#pragma once
// The user's settings file may hold the history's pass phrase
// ("Settings/HistoryPassPhrase"); while it does, only its owner may read it.

class QSettings;

namespace cvp::desktop {

// Takes the group's and others' rights from the settings' file when it holds
// a pass phrase. Run before a write too: the file that replaces the old one
// takes the old one's mode before anything is written into it.
void KeepSettingsPrivate(const QSettings& settings);

}  // namespace cvp::desktop
