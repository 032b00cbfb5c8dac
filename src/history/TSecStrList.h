#pragma once
// A list of 8-bit text lines that enciphers and deciphers all of its lines in
// place with a pass phrase fixed at construction. Every line is enciphered on
// its own from the same starting state, so equal lines give equal cipher text
// and an enciphered line holds Base64 characters only.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "history/LineCipher.h"

namespace cvp::history {

class TSecStrList {
public:
    explicit TSecStrList(std::string_view passPhrase);

    // The list itself.
    const std::vector<std::string>& Lines() const { return lines_; }
    std::vector<std::string>& Lines() { return lines_; }
    size_t Count() const { return lines_.size(); }
    const std::string& operator[](size_t i) const { return lines_[i]; }
    void Clear() { lines_.clear(); }
    void Add(std::string line) { lines_.push_back(std::move(line)); }
    void AddStrings(const std::vector<std::string>& lines);

    // Text form: every line followed by CR LF. Setting it splits at CR LF, CR
    // or LF; a last line without a line break counts.
    std::string Text() const;
    void SetText(std::string_view text);

    // Replace every line, first to last. DecryptAll stops at the first line
    // that is not in the enciphered format (EBase64Error); the lines before
    // it are already deciphered.
    void EncryptAll();
    void DecryptAll();

    std::string EncryptLine(std::string_view line) const;
    // Throws EBase64Error "Base64: Incorrect string format" when the length is
    // not a multiple of 4. A wrong pass phrase is not detected.
    std::string DecryptLine(std::string_view text) const;

private:
    std::vector<std::string> lines_;
    LineCipher cipher_;
};

}  // namespace cvp::history
