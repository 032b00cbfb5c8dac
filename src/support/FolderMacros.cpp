#include "support/FolderMacros.h"

#include <algorithm>
#include <cstring>

#include "support/SpecialFolders.h"
#include "support/TextFields.h"

extern char** environ;

namespace cvp::support {
namespace {

struct SpecialFolder {
    const char* name;
    int id;
};

// Names and ids as stored settings know them; the order is the order of adding.
constexpr SpecialFolder kSpecialFolders[] = {
    {"AltStartup", 29},
    {"AppData", 26},
    {"AdminTools", 48},
    {"CDBurnArea", 59},
    {"CommonAdminTools", 47},
    {"CommonAltStartup", 30},
    {"CommonAppData", 35},
    {"CommonDesktop", 25},
    {"CommonDocuments", 46},
    {"CommonFavorites", 31},
    {"CommonFiles", 43},
    {"CommonMusic", 53},
    {"CommonPictures", 54},
    {"CommonPrograms", 23},
    {"CommonStartMenu", 22},
    {"CommonStartup", 24},
    {"CommonTemplates", 45},
    {"CommonVideo", 55},
    {"ComputersNearMe", 61},
    {"Connections", 49},
    {"Controls", 3},
    {"Cookies", 33},
    {"DeskTop", 0},
    {"DeskTopDirectory", 16},
    {"Drives", 17},
    {"Favorites", 6},
    {"Fonts", 20},
    {"History", 34},
    {"Internet", 1},
    {"InternetCache", 32},
    {"LocalAppData", 28},
    {"MyMusic", 13},
    {"MyPictures", 39},
    {"MyVideos", 14},
    {"MyPhotoAlbums", 69},
    {"NetHood", 19},
    {"Network", 18},
    {"Personal", 5},
    {"Printers", 4},
    {"PrintHood", 27},
    {"ProgramFiles", 38},
    {"Programs", 2},
    {"Profile", 40},
    {"Recent", 8},
    {"Resources", 56},
    {"RecycleBin", 10},
    {"SampleMusic", 64},
    {"SamplePictures", 66},
    {"SamplePlaylists", 65},
    {"SampleVideos", 67},
    {"SendTo", 9},
    {"StartMenu", 11},
    {"Startup", 7},
    {"Templates", 21},
    {"WinDir", 36},
    {"WinSys16Dir", 37},
    {"WinSysDir", 37},
};

// Locale-aware, letter case significant; byte order settles what the locale
// considers equal so that the order never depends on the sort algorithm.
bool CollatesBefore(const std::string& a, const std::string& b) {
    int order = std::strcoll(a.c_str(), b.c_str());
    if (order != 0)
        return order < 0;
    return a < b;
}

std::vector<std::string> ProcessEnvironment() {
    std::vector<std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry)
        entries.emplace_back(*entry);
    return entries;
}

}  // namespace

std::vector<std::string> BuildFolderMacroTable(const std::vector<std::string>& environment,
                                               const FolderResolver& folderPath,
                                               const std::string& tempPath) {
    std::vector<std::string> table;
    size_t used = 0;
    for (const std::string& entry : environment) {
        used += entry.size() + 1;
        if (used > kEnvironmentByteLimit)
            break;
        size_t equals = entry.find('=');
        // Entries without a name ("=C:=...") or without a value part are no variables.
        if (equals == 0 || equals == std::string::npos)
            continue;
        table.push_back(GetField(entry, '=', 0, "") + "|" + GetField(entry, '=', 1, ""));
    }
    for (const SpecialFolder& folder : kSpecialFolders)
        table.push_back(std::string("*") + folder.name + "|" + folderPath(folder.id));
    table.push_back("*TempDir|" + tempPath);
    std::stable_sort(table.begin(), table.end(), CollatesBefore);
    std::erase_if(table, [](const std::string& entry) { return IsBlank(entry); });
    return table;
}

std::string ExpandFolderMacros(std::string_view text, const std::vector<std::string>& table) {
    std::string result(text);
    for (const std::string& entry : table) {
        if (result.find('%') == std::string::npos)
            break;
        std::string name = GetField(entry, '|', 0, "");
        // A blank name would turn every "%%" into the value.
        if (name.empty())
            continue;
        std::string macro = AsciiUpperCase("%" + name + "%");
        std::string upper = AsciiUpperCase(result);
        size_t found = upper.find(macro);
        if (found == std::string::npos)
            continue;
        std::string value = GetField(entry, '|', 1, "");
        std::string replaced;
        size_t from = 0;
        for (; found != std::string::npos; found = upper.find(macro, from)) {
            replaced.append(result, from, found - from);
            replaced += value;
            from = found + macro.size();
        }
        replaced.append(result, from, std::string::npos);
        result = std::move(replaced);
    }
    return result;
}

const std::vector<std::string>& FolderMacroTable() {
    static const std::vector<std::string> table = BuildFolderMacroTable(
        ProcessEnvironment(), [](int id) { return GetFolderPath(id); }, SystemTempPath());
    return table;
}

std::string ExpandFolderMacros(std::string_view text) {
    return ExpandFolderMacros(text, FolderMacroTable());
}

}  // namespace cvp::support
