/*
 * Keeps font-resolution answers between runs in a tab-separated text file. The file holds a header
 * line with the version, then "w" lines (stamp and path of each watched path), "f" lines (a
 * request with its resolved file, face index, family and file stamp) and "n" lines (a family key
 * with an optional name). Load runs lazily on the first Find, FindFamily or Prepare, and it takes
 * nothing when the header or any line is malformed or a watched stamp differs. Keep and KeepFamily
 * add answers through Prepare, and Save rewrites the whole file only when something was kept.
 */
#include "fonts/ResolvedFontStore.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "support/AtomicFile.h"
#include "support/SpecialFolders.h"

namespace cvp::fonts {
namespace {

constexpr const char* kHeader = "corvane-resolved-fonts 1";
// A program asks for a few fonts; names made up by a metafile must not make
// the file slower to read than fontconfig is to load.
constexpr size_t kMostEntries = 64;

// Keep and KeepFamily append, so the tail holds the most recent answers. With 70 entries, the
// first 6 are erased.
template <typename T>
void KeepLatest(std::vector<T>& entries) {
    if (entries.size() > kMostEntries)
        entries.erase(entries.begin(), entries.end() - kMostEntries);
}

// What tells a changed file or folder: its modification time and size; "-"
// for one that does not exist (creating it is a change too).
std::string Stamp(const std::string& path) {
    // Seconds and nanoseconds of the modification time, then the size. The nanoseconds are not
    // zero-padded, so 12 s and 5 ns with 4096 bytes gives "12.5:4096".
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return "-";
    return std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + ":" +
           std::to_string(st.st_size);
}

// Splits at every tab and keeps empty fields. "a\t\tb" gives "a", "" and "b", and a line with no
// tab gives a single field.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t from = 0;
    for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
        fields.push_back(line.substr(from, tab - from));
    fields.push_back(line.substr(from));
    return fields;
}

bool SameRequest(const FontRequest& a, const FontRequest& b) {
    return a.family == b.family && a.bold == b.bold && a.italic == b.italic;
}

// A tab or newline would break the field or line structure when the file is read back, so texts
// holding either are never kept.
bool Storable(const std::string& text) {
    return text.find_first_of("\t\n") == std::string::npos;
}

// Creates each ancestor folder of the file. The search starts at the second character so that a
// leading "/" does not yield an empty folder name. mkdir errors, such as an existing folder, are
// ignored.
void MakeFolders(const std::string& file) {
    for (size_t slash = file.find('/', 1); slash != std::string::npos;
         slash = file.find('/', slash + 1))
        ::mkdir(file.substr(0, slash).c_str(), 0700);
}

}  // namespace

ResolvedFontStore::ResolvedFontStore(std::string path, std::string version)
    : path_(std::move(path)), version_(std::move(version)) {}

std::string ResolvedFontStore::DefaultPath() {
    // If any of these variables is set, the path is empty, and an empty path keeps nothing.
    for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"})
        if (cvp::support::ProcessEnv(name).has_value())
            return {};
    std::string base = cvp::support::ProcessEnv("XDG_CACHE_HOME").value_or("");
    // A relative XDG_CACHE_HOME is ignored in favour of HOME, which must itself be absolute.
    if (base.empty() || base.front() != '/') {
        const std::string home = cvp::support::ProcessEnv("HOME").value_or("");
        if (home.empty() || home.front() != '/')
            return {};
        base = home + "/.cache";
    }
    return base + "/Corvane/resolved-fonts";
}

void ResolvedFontStore::Load() {
    // Set first so that a missing, stale or malformed file is not read again on later lookups. In
    // each of those cases the members stay as they were.
    loaded_ = true;
    if (path_.empty())
        return;
    std::ifstream in(path_);
    std::string line;
    // The header must be kHeader, a tab and exactly this version, so a file written with another
    // version is ignored.
    if (!std::getline(in, line) || line != std::string(kHeader) + "\t" + version_)
        return;
    std::vector<std::string> watched;
    std::vector<Entry> entries;
    std::vector<FamilyEntry> families;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = Fields(line);
        // A watched path with a different stamp ends the load with nothing taken, since any answer
        // may depend on that path.
        if (f.size() == 3 && f[0] == "w") {
            if (Stamp(f[2]) != f[1])
                return;  // the configuration or the fonts changed since
            watched.push_back(f[1] + "\t" + f[2]);
        } else if (f.size() == 8 && f[0] == "f" && (f[2] == "0" || f[2] == "1") &&
                   (f[3] == "0" || f[3] == "1") && !f[5].empty() &&
                   std::all_of(f[5].begin(), f[5].end(),
                               [](char c) { return c >= '0' && c <= '9'; }) &&
                   f[5].size() < 6) {
            // The checks above guarantee that stoi succeeds: at most five decimal digits, so the
            // face index lies in 0 to 99999.
            Entry e;
            e.request = {f[1], f[2] == "1", f[3] == "1"};
            e.font.file = f[4];
            e.font.faceIndex = std::stoi(f[5]);
            e.font.family = f[6];
            e.fileStamp = f[7];
            entries.push_back(std::move(e));
        } else if (f.size() == 4 && f[0] == "n" && (f[2] == "0" || f[2] == "1")) {
            // "1" means the fourth field is the installed name. "0" stores a key known to have no
            // family.
            families.push_back({f[1], f[2] == "1" ? std::optional(f[3]) : std::nullopt});
        } else {
            return;  // not a file of ours: start afresh
        }
    }
    // A file with no watched paths could never be seen to be stale, so none of its answers are
    // used.
    if (watched.empty())
        return;
    watched_ = std::move(watched);
    entries_ = std::move(entries);
    families_ = std::move(families);
}

std::optional<ResolvedFont> ResolvedFontStore::Find(const FontRequest& request) {
    if (!loaded_)
        Load();
    // Keep leaves at most one entry per request. A stale font file therefore gives no answer at
    // all rather than falling through to another entry.
    for (const Entry& e : entries_) {
        if (SameRequest(e.request, request))
            return Stamp(e.font.file) == e.fileStamp ? std::optional(e.font) : std::nullopt;
    }
    return std::nullopt;
}

bool ResolvedFontStore::Prepare(const std::vector<std::string>& watched) {
    if (path_.empty())
        return false;
    if (!loaded_)
        Load();
    // With no watch list loaded (a fresh, stale or empty file), the stored answers are dropped and
    // this caller's paths are stamped now. Otherwise the loaded list stays and `watched` is
    // ignored. If every path holds a tab or newline, the list stays empty and nothing is kept.
    if (watched_.empty()) {
        entries_.clear();
        families_.clear();
        for (const std::string& path : watched)
            if (Storable(path))
                watched_.push_back(Stamp(path) + "\t" + path);
    }
    return !watched_.empty();
}

void ResolvedFontStore::Keep(const FontRequest& request, const ResolvedFont& font,
                             const std::vector<std::string>& watched) {
    if (!Storable(request.family) || !Storable(font.file) || !Storable(font.family) ||
        !Prepare(watched))
        return;
    // Any earlier answer for the same request is removed before appending, so the answer moves to
    // the end, where KeepLatest retains it.
    std::erase_if(entries_, [&](const Entry& e) { return SameRequest(e.request, request); });
    entries_.push_back({request, font, Stamp(font.file)});
    KeepLatest(entries_);
    changed_ = true;
}

std::optional<std::optional<std::string>> ResolvedFontStore::FindFamily(const std::string& key) {
    if (!loaded_)
        Load();
    for (const FamilyEntry& e : families_)
        if (e.key == key)
            return e.family;
    return std::nullopt;
}

void ResolvedFontStore::KeepFamily(const std::string& key, const std::optional<std::string>& family,
                                   const std::vector<std::string>& watched) {
    if (!Storable(key) || (family && !Storable(*family)) || !Prepare(watched))
        return;
    std::erase_if(families_, [&](const FamilyEntry& e) { return e.key == key; });
    families_.push_back({key, family});
    KeepLatest(families_);
    changed_ = true;
}

void ResolvedFontStore::Save() {
    if (!changed_)
        return;
    // Cleared before writing, so a write that fails is not retried by a later Save unless
    // something more is kept.
    changed_ = false;
    std::string text = std::string(kHeader) + "\t" + version_ + "\n";
    for (const std::string& w : watched_)
        text += "w\t" + w + "\n";
    for (const Entry& e : entries_) {
        text += "f\t" + e.request.family + "\t" + (e.request.bold ? "1" : "0") + "\t" +
                (e.request.italic ? "1" : "0") + "\t" + e.font.file + "\t" +
                std::to_string(e.font.faceIndex) + "\t" + e.font.family + "\t" + e.fileStamp + "\n";
    }
    for (const FamilyEntry& e : families_)
        text += "n\t" + e.key + "\t" + (e.family ? "1\t" + *e.family : "0\t") + "\n";
    // Any std::exception from creating folders or writing the file is swallowed here.
    try {
        MakeFolders(path_);
        cvp::support::AtomicFile file(path_);
        file.Write(text);
        file.Commit();
    } catch (const std::exception&) {
        // Only slower next time.
    }
}

}  // namespace cvp::fonts
