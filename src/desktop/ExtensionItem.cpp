/*
 * Cleans a registration item and turns it into a "*.ext" glob, rejecting anything that is not a
 * plain UTF-8 name.
 */
#include "desktop/ExtensionItem.h"

#include <QString>

namespace cvp::desktop {

std::string NormaliseExtension(std::string_view item) {
    // Order matters: for "\"*.prv\"" the quote goes first, so the star becomes leading and is
    // removed next.
    if (!item.empty() && item.front() == '"')
        item.remove_prefix(1);
    if (!item.empty() && item.front() == '*')
        item.remove_prefix(1);
    if (!item.empty() && item.back() == '"')
        item.remove_suffix(1);
    return std::string(item);
}

std::string ExtensionGlob(std::string_view extension) {
    std::string_view name = extension;
    if (!name.empty() && name.front() == '.')
        name.remove_prefix(1);
    if (name.empty())
        return {};
    // Control characters, DEL, slashes, backslashes and glob metacharacters each make the item
    // unusable.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F)
            return {};
        switch (c) {
            case '/':
            case '*':
            case '?':
            case '[':
            case ']':
            case '\\':
                return {};
            default:
                break;
        }
    }
    const QByteArray bytes(name.data(), static_cast<qsizetype>(name.size()));
    // A round trip through QString that changes the bytes means they were not valid UTF-8.
    if (QString::fromUtf8(bytes).toUtf8() != bytes)
        return {};
    return "*." + std::string(name);
}

}  // namespace cvp::desktop
