#pragma once
// Fonts resolved by earlier runs, kept in a file, so that a short run need
// not load fontconfig's whole configuration (a third of a three-page
// conversion) to find the same few faces again.
//
// The file names every path fontconfig's answer depended on (its
// configuration files and folders, every font folder) with its modification
// time; when any of them has changed, or a resolved font file has, nothing
// in the file is used.

#include <optional>
#include <string>
#include <vector>

#include "fonts/FontService.h"

namespace cvp::fonts {

class ResolvedFontStore {
public:
    // An empty path keeps nothing.
    explicit ResolvedFontStore(std::string path, std::string version);

    std::optional<ResolvedFont> Find(const FontRequest& request);
    // Adds the answer, written by Save; `watched` are the paths the answer
    // depended on.
    void Keep(const FontRequest& request, const ResolvedFont& font,
              const std::vector<std::string>& watched);

    // Whether a family is installed under a name whose key (the caller's
    // spelling rule applied) is `key`, and that name: nothing when unknown.
    std::optional<std::optional<std::string>> FindFamily(const std::string& key);
    void KeepFamily(const std::string& key, const std::optional<std::string>& family,
                    const std::vector<std::string>& watched);

    // Writes the answers kept since loading, if any. A cache that cannot be
    // written is only slower, so a failure leaves the file as it was.
    void Save();

    // $XDG_CACHE_HOME/Corvane/resolved-fonts, or under ~/.cache; empty when
    // fontconfig is pointed elsewhere by its environment or there is no home.
    static std::string DefaultPath();

private:
    struct Entry {
        FontRequest request;
        ResolvedFont font;
        std::string fileStamp;
    };
    struct FamilyEntry {
        std::string key;
        std::optional<std::string> family;
    };
    void Load();
    // False when nothing can be kept.
    bool Prepare(const std::vector<std::string>& watched);

    std::string path_;
    std::string version_;
    bool loaded_ = false;
    bool changed_ = false;
    std::vector<std::string> watched_;  // "stamp path" as written
    std::vector<Entry> entries_;
    std::vector<FamilyEntry> families_;
};

}  // namespace cvp::fonts
