#pragma once
// Failures of the history: one-line messages the window may show.

#include <stdexcept>
#include <string>

namespace cvp::history {

class EHistory : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A stored text that is not in the enciphered line format.
class EBase64Error : public EHistory {
public:
    using EHistory::EHistory;
};

inline constexpr const char* kBase64FormatMessage = "Base64: Incorrect string format";
inline constexpr const char* kHistoryItemNotFound = "History Item Not Found";

}  // namespace cvp::history
