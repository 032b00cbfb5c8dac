#pragma once
// Failures of the history: one-line messages the window may show.

#include <stdexcept>
#include <string>

namespace cvp::history {

inline constexpr const char* kBase64FormatMessage = "Base64: Incorrect string format";
inline constexpr const char* kHistoryItemNotFound = "History Item Not Found";

class EHistory : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The entry asked for is not in the history (any more): "History Item Not
// Found", the one history failure the user is told about.
class EHistoryItemNotFound : public EHistory {
public:
    EHistoryItemNotFound() : EHistory(kHistoryItemNotFound) {}
};

// A stored text that is not in the enciphered line format.
class EBase64Error : public EHistory {
public:
    using EHistory::EHistory;
};

}  // namespace cvp::history
