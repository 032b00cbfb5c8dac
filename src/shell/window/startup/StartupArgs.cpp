/*
 * Walks the arguments once and sorts each into the document path or a one-letter slash switch. For
 * /R and /A, Trim and ExtensionList split the text after "=" into extensions, and each extension
 * becomes a registration step of machine or user kind. /X adds a single remove-all step. A later
 * path replaces an earlier one, and unknown letters are ignored.
 */
#include "shell/window/startup/StartupArgs.h"

namespace cvp::shell {
namespace {

std::string Trim(const std::string& text) {
    const char* blanks = " \t";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

bool IsSwitch(const std::string& arg) {
    if (arg.size() < 2 || arg[0] != '/')
        return false;
    const char letter = arg[1];
    const bool isLetter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
    // A third character other than "=" makes an ordinary path: "/usr" has 's' there, so it is no
    // switch.
    return isLetter && (arg.size() == 2 || arg[2] == '=');
}

// The text between the first "=" and the next one, split at ";".
std::vector<std::string> ExtensionList(const std::string& arg) {
    std::vector<std::string> items;
    size_t eq = arg.find('=');
    if (eq == std::string::npos)
        return items;
    // A second "=" ends the list: "/R=pdf;txt=x" gives "pdf;txt".
    size_t end = arg.find('=', eq + 1);
    std::string list =
        Trim(arg.substr(eq + 1, end == std::string::npos ? std::string::npos : end - eq - 1));
    if (list.empty())
        return items;
    size_t start = 0;
    while (true) {
        size_t semi = list.find(';', start);
        // Empty items are kept: "/R=a;;b" gives "a", "" and "b", and a trailing ";" adds a final
        // "".
        items.push_back(
            Trim(list.substr(start, semi == std::string::npos ? std::string::npos : semi - start)));
        if (semi == std::string::npos)
            break;
        start = semi + 1;
    }
    return items;
}

}  // namespace

StartupArgs ParseStartupArgs(const std::vector<std::string>& args) {
    StartupArgs result;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        if (arg.empty())
            continue;
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Outside "--", a lone "/" and anything starting with "-" are dropped. "-" itself falls
        // through and becomes the path.
        if (!optionsEnded && arg != "-" && (arg == "/" || arg[0] == '-'))
            continue;
        if (optionsEnded || !IsSwitch(arg)) {
            result.documentPath = arg;
            continue;
        }
        // The letter is folded to upper case, so /s and /S mean the same.
        char letter = arg[1];
        if (letter >= 'a' && letter <= 'z')
            letter = static_cast<char>(letter - 'a' + 'A');
        switch (letter) {
            case 'S':
                result.saveToolbarOnClose = true;
                break;
            case 'D':
                result.loadSettings = false;
                break;
            case 'R':
            case 'A': {
                const RegistrationKind kind = letter == 'R' ? rkMachine : rkUser;
                for (auto& item : ExtensionList(arg))
                    result.registration.push_back({kind, std::move(item)});
                // Without "=" or with an empty list, no step is added, but the program still quits
                // without a window.
                result.exitRequested = true;
                break;
            }
            case 'X':
                result.registration.push_back({rkRemoveAll, {}});
                result.exitRequested = true;
                break;
            default:
                break;
        }
    }
    return result;
}

}  // namespace cvp::shell
