/*
 * Builds the handler's desktop entry and recognizes it again later. The executable path is first
 * checked for control characters and for surviving a UTF-8 round trip, then quoted as an Exec
 * argument and escaped once more as a string value. HandlerDesktopEntryText puts the keys together
 * and ends them with the mark line. IsOwnDesktopEntry looks for that mark line by line, so only an
 * entry written here counts as ours.
 */
#include "desktop/HandlerDesktopEntry.h"

#include <QString>

#include "desktop/MimePackage.h"

namespace cvp::desktop {
namespace {

// Matched as a whole line, so it must stay on a line of its own with no blanks around "=".
constexpr char kMarkLine[] = "X-Corvane-Registered-By=cvpreview";

bool IsRepresentable(std::string_view path) {
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7F)
            return false;
    // A path is kept only when decoding it as UTF-8 and encoding it again gives back the same
    // bytes; a lone 0xE9 byte, for one, is replaced on decoding and fails the compare.
    const QByteArray bytes(path.data(), static_cast<qsizetype>(path.size()));
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

// A string value: the backslash is the only character that needs its escape
// once control characters are ruled out.
std::string StringValue(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

std::optional<std::string> ExecProgramArgument(std::string_view executablePath) {
    if (!IsRepresentable(executablePath))
        return std::nullopt;
    // Inside the quotes, double quote, backtick, dollar and backslash get a backslash and "%" is
    // doubled; for example /opt/a$b becomes "/opt/a\$b" before the string escaping below.
    std::string quoted = "\"";
    for (char c : executablePath) {
        switch (c) {
            case '"':
            case '`':
            case '$':
            case '\\':
                quoted += '\\';
                quoted += c;
                break;
            case '%':
                quoted += "%%";
                break;
            default:
                quoted += c;
                break;
        }
    }
    quoted += '"';
    // The string escapes are undone before the quoting is read.
    return StringValue(quoted);
}

std::optional<std::string> HandlerDesktopEntryText(const std::string& executablePath) {
    const std::optional<std::string> program = ExecProgramArgument(executablePath);
    if (!program)
        return std::nullopt;
    std::string text = "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Name=Corvane Preview\n";
    text += std::string("Comment=Opens ") + kDataFileDescription + "s\n";
    // The %f code hands the program one local file path.
    text += "Exec=" + *program + " %f\n";
    // TryExec takes the plain path with only the string escape, since it is not a quoted argument.
    text += "TryExec=" + StringValue(executablePath) + "\n";
    text += "Icon=cvpreview\n";
    text += "Terminal=false\n";
    text += "NoDisplay=true\n";
    text += std::string("MimeType=") + kDataFileMimeType + ";\n";
    text += std::string(kMarkLine) + "\n";
    return text;
}

bool IsOwnDesktopEntry(std::string_view text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        // Each whole line is compared, the last one too when it has no newline; a line ending in
        // "\r" does not match.
        if (text.substr(start, end - start) == kMarkLine)
            return true;
        start = end + 1;
    }
    return false;
}

}  // namespace cvp::desktop
