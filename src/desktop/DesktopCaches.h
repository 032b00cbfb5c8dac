#pragma once
// Rebuilds the desktop's MIME database and handler cache below one data
// folder, with the freedesktop tools where they are installed.

#include <string>

namespace cvp::desktop {

// Runs update-mime-database on <dataFolder>/mime and update-desktop-database
// on <dataFolder>/applications; their output is discarded and a missing tool
// is skipped.
void RefreshDesktopCaches(const std::string& dataFolder);

}  // namespace cvp::desktop
