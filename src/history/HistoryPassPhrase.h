#pragma once
// The pass phrase the history texts are enciphered with. The window reads it
// from the setting "Settings/HistoryPassPhrase"; this default keeps every
// history file written so far readable.

#include <string>

namespace cvp::history {

inline const std::string& DefaultHistoryPassPhrase() {
    static const std::string phrase = "QUILTEX-5274630";
    return phrase;
}

}  // namespace cvp::history
