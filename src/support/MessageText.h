#pragma once
// A plain message for the user. The core has no window of its own: the viewer
// installs a sink that shows a message box; without one the text goes to
// standard error.

#include <functional>
#include <string>

namespace cvp::support {

using MessageSink = std::function<void(const std::string& text)>;

// Shows the text and returns when the user has seen it.
void ShowMessageText(const std::string& text);

// Installs a sink and returns the previous one; an empty sink restores the
// standard-error default.
MessageSink SetMessageSink(MessageSink sink);

}  // namespace cvp::support
