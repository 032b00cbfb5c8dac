#include "history/TSecStrList.h"

#include "history/Base64.h"

namespace cvp::history {

TSecStrList::TSecStrList(std::string_view passPhrase) : cipher_(passPhrase) {}

void TSecStrList::AddStrings(const std::vector<std::string>& lines) {
    lines_.insert(lines_.end(), lines.begin(), lines.end());
}

std::string TSecStrList::Text() const {
    size_t size = 0;
    for (const auto& line : lines_)
        size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const auto& line : lines_) {
        text += line;
        text += "\r\n";
    }
    return text;
}

void TSecStrList::SetText(std::string_view text) {
    lines_.clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines_.emplace_back(text.substr(start));
            break;
        }
        lines_.emplace_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
}

void TSecStrList::EncryptAll() {
    cipher_.EncryptInPlace(lines_);
    for (auto& line : lines_)
        line = EncodeBase64(line);
}

void TSecStrList::DecryptAll() {
    for (auto& line : lines_)
        line = DecryptLine(line);
}

std::string TSecStrList::EncryptLine(std::string_view line) const {
    return EncodeBase64(cipher_.Encrypt(line));
}

std::string TSecStrList::DecryptLine(std::string_view text) const {
    return cipher_.Decrypt(DecodeBase64Lenient(text));
}

}  // namespace cvp::history
