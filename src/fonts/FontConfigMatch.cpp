// Family listing and name matching through fontconfig.

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>

#include "fonts/FontService.h"
#include "fonts/ResolvedFontStore.h"
#include "support/SpecialFolders.h"

namespace cvp::fonts {
namespace {

// A configuration of our own, so that its lifetime does not depend on whoever
// else in the process (the GUI toolkit) uses fontconfig's current one.
class FcConfigHolder {
public:
    FcConfigHolder() : config_(FcInitLoadConfigAndFonts()) {}
    ~FcConfigHolder() {
        if (config_ != nullptr) {
            FcConfigDestroy(config_);
        }
    }
    FcConfigHolder(const FcConfigHolder&) = delete;
    FcConfigHolder& operator=(const FcConfigHolder&) = delete;

    FcConfig* Get() const {
        if (config_ == nullptr) {
            throw EFontError("The font configuration could not be loaded");
        }
        return config_;
    }

private:
    FcConfig* config_;
};

FcConfig* Config() {
    static FcConfigHolder holder;
    return holder.Get();
}

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;
using FontSetPtr = std::unique_ptr<FcFontSet, FontSetDeleter>;
using ObjectSetPtr = std::unique_ptr<FcObjectSet, ObjectSetDeleter>;

bool IsFixedSpacing(int spacing) {
    return spacing == FC_MONO || spacing == FC_DUAL || spacing == FC_CHARCELL;
}

std::string StringOf(const FcPattern* pattern, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || value == nullptr) {
        return {};
    }
    return reinterpret_cast<const char*>(value);
}

// The candidate if FreeType can open it as a scalable sfnt face.
bool TryCandidate(const FcPattern* font, ResolvedFont& result) {
    std::string file = StringOf(font, FC_FILE);
    if (file.empty()) {
        return false;
    }
    int index = 0;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) {
        index = 0;
    }
    try {
        FontFace::OpenFile(file, index);
    } catch (const EFontError&) {
        return false;
    }
    result.file = std::move(file);
    result.faceIndex = index;
    result.family = StringOf(font, FC_FAMILY);
    return true;
}

void AddAll(FcStrList* list, std::vector<std::string>& out) {
    if (list == nullptr)
        return;
    while (FcChar8* path = FcStrListNext(list))
        out.emplace_back(reinterpret_cast<const char*>(path));
    FcStrListDone(list);
}

// Every file and folder fontconfig's answers depend on, and the user's own
// configuration places, which matter once they appear.
std::vector<std::string> WatchedPaths(FcConfig* config) {
    std::vector<std::string> paths;
    AddAll(FcConfigGetConfigFiles(config), paths);
    const size_t files = paths.size();
    for (size_t i = 0; i < files; ++i) {
        // A new file in a folder of included files changes the folder.
        const size_t slash = paths[i].rfind('/');
        if (slash != std::string::npos && slash > 0)
            paths.push_back(paths[i].substr(0, slash));
    }
    AddAll(FcConfigGetConfigDirs(config), paths);
    AddAll(FcConfigGetFontDirs(config), paths);
    const std::string home = cvp::support::ProcessEnv("HOME").value_or("");
    std::string config_home = cvp::support::ProcessEnv("XDG_CONFIG_HOME").value_or("");
    std::string data_home = cvp::support::ProcessEnv("XDG_DATA_HOME").value_or("");
    if (config_home.empty() && !home.empty())
        config_home = home + "/.config";
    if (data_home.empty() && !home.empty())
        data_home = home + "/.local/share";
    for (const std::string& place :
         {config_home + "/fontconfig", config_home + "/fontconfig/fonts.conf",
          config_home + "/fontconfig/conf.d", home + "/.fonts.conf", home + "/.fonts.conf.d",
          home + "/.fonts", data_home + "/fonts"})
        if (place.front() == '/')
            paths.push_back(place);
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

// Written once, when the program ends, however many answers it added.
struct StoreAtExit {
    ResolvedFontStore store{ResolvedFontStore::DefaultPath(),
                            "fontconfig " + std::to_string(FcGetVersion())};
    ~StoreAtExit() {
        const std::lock_guard guard(FontServiceLock());
        store.Save();
    }
};

ResolvedFontStore& Store() {
    static StoreAtExit holder;
    return holder.store;
}

ResolvedFont ResolveUncached(const FontRequest& request) {
    FcConfig* config = Config();
    PatternPtr pattern(FcPatternCreate());
    if (!pattern) {
        throw EFontError("Out of memory while matching a font");
    }
    FcPatternAddString(pattern.get(), FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(request.family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT,
                        request.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());

    ResolvedFont result;
    FcResult status = FcResultNoMatch;
    PatternPtr best(FcFontMatch(config, pattern.get(), &status));
    if (best && TryCandidate(best.get(), result)) {
        return result;
    }
    // The best match may be a format we cannot embed (Type 1, bitmap): take
    // the nearest usable one in fontconfig's preference order.
    FontSetPtr sorted(FcFontSort(config, pattern.get(), FcFalse, nullptr, &status));
    if (sorted) {
        for (int i = 0; i < sorted->nfont; ++i) {
            if (TryCandidate(sorted->fonts[i], result)) {
                return result;
            }
        }
    }
    throw EFontError("No TrueType or OpenType font found for \"" + request.family + "\"");
}

}  // namespace

std::recursive_mutex& FontServiceLock() {
    static std::recursive_mutex lock;
    return lock;
}

std::vector<FontFamily> ListFontFamilies() {
    const std::lock_guard guard(FontServiceLock());
    FcConfig* config = Config();
    PatternPtr pattern(FcPatternCreate());
    ObjectSetPtr objects(FcObjectSetBuild(FC_FAMILY, FC_SPACING, nullptr));
    if (!pattern || !objects) {
        throw EFontError("Out of memory while listing fonts");
    }
    FontSetPtr fonts(FcFontList(config, pattern.get(), objects.get()));
    std::vector<FontFamily> families;
    if (!fonts) {
        return families;
    }
    std::unordered_map<std::string, size_t> positions;
    for (int i = 0; i < fonts->nfont; ++i) {
        const FcPattern* font = fonts->fonts[i];
        int spacing = FC_PROPORTIONAL;
        const bool fixed = FcPatternGetInteger(font, FC_SPACING, 0, &spacing) == FcResultMatch &&
                           IsFixedSpacing(spacing);
        FcChar8* name = nullptr;
        for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &name) == FcResultMatch; ++n) {
            std::string family = reinterpret_cast<const char*>(name);
            const auto [it, inserted] = positions.try_emplace(family, families.size());
            if (inserted) {
                families.push_back({std::move(family), fixed});
            } else if (fixed) {
                // Listed once per spacing: a family some of whose faces are
                // fixed-pitch is offered as a fixed-pitch family.
                families[it->second].fixedPitch = true;
            }
        }
    }
    return families;
}

std::optional<std::string> InstalledFamily(const std::string& key,
                                           std::string (*keyOf)(const std::string&)) {
    const std::lock_guard guard(FontServiceLock());
    static std::map<std::string, std::optional<std::string>> cache;
    if (const auto it = cache.find(key); it != cache.end())
        return it->second;
    std::optional<std::optional<std::string>> stored = Store().FindFamily(key);
    if (!stored) {
        stored.emplace();
        for (const FontFamily& f : ListFontFamilies()) {
            if (keyOf(f.name) == key) {
                *stored = f.name;
                break;
            }
        }
        Store().KeepFamily(key, *stored, WatchedPaths(Config()));
    }
    cache.emplace(key, *stored);
    return *stored;
}

ResolvedFont ResolveFont(const FontRequest& request) {
    // Matching costs a walk over every installed font; the layout asks for the
    // same few fonts again and again.
    const std::lock_guard guard(FontServiceLock());
    static std::map<std::tuple<std::string, bool, bool>, ResolvedFont> cache;
    const auto key = std::make_tuple(request.family, request.bold, request.italic);
    if (const auto it = cache.find(key); it != cache.end()) {
        return it->second;
    }
    // A run that finds its fonts in the store never loads fontconfig.
    if (std::optional<ResolvedFont> stored = Store().Find(request)) {
        cache.emplace(key, *stored);
        return *stored;
    }
    ResolvedFont resolved = ResolveUncached(request);
    Store().Keep(request, resolved, WatchedPaths(Config()));
    cache.emplace(key, resolved);
    return resolved;
}

}  // namespace cvp::fonts
