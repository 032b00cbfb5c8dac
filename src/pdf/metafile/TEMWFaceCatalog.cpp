// The installed faces for the font choice, through the fonts service.
#include <map>
#include <mutex>

#include "fonts/AverageWidth.h"
#include "fonts/FontService.h"
#include "pdf/metafile/TEMWCharsets.h"
#include "pdf/metafile/TEMWFontChoice.h"

namespace cvp::pdf {

namespace {

// Style bit 1 asks for bold and bit 2 for italic. Any exception from the fonts service becomes
// null, so callers treat a face that will not open as absent.
std::shared_ptr<const fonts::FontFace> OpenFace(const std::string& face, int style) {
    try {
        return fonts::FontFace::Open({face, (style & 1) != 0, (style & 2) != 0});
    } catch (const std::exception&) {
        return nullptr;
    }
}

// A sample of 0 is always covered; otherwise a glyph index of 0 is taken to mean the face lacks
// that character.
bool Covers(const fonts::FontFace& face, char32_t sample) {
    return sample == 0 || face.GlyphIndex(sample) != 0;
}

// Every answer, negative ones included, is kept in a map under the one mutex_, so each key is
// looked up in the fonts service at most once while the catalog lives.
class TSystemFaceCatalog : public TEMWFaceCatalog {
public:
    bool HasFace(const std::string& face, int charset) override {
        std::lock_guard lock(mutex_);
        auto key = std::make_pair(face, charset);
        auto it = has_.find(key);
        if (it != has_.end())
            return it->second;
        // Presence is tested on the regular style only.
        auto f = OpenFace(face, 0);
        bool has = f && Covers(*f, CharsetSample(charset));
        has_[key] = has;
        return has;
    }

    std::string SubstituteFace(int charset) override {
        std::lock_guard lock(mutex_);
        auto it = substitutes_.find(charset);
        if (it != substitutes_.end())
            return it->second;
        // Families are tried in the order the service lists them, and the first covering one wins.
        // When none covers the set or the listing throws, the empty string is cached so the scan
        // is not repeated.
        std::string found;
        try {
            for (const fonts::FontFamily& family : fonts::ListFontFamilies()) {
                auto f = OpenFace(family.name, 0);
                if (f && Covers(*f, CharsetSample(charset))) {
                    found = family.name;
                    break;
                }
            }
        } catch (const std::exception&) {
        }
        substitutes_[charset] = found;
        return found;
    }

    double EmPerCell(const std::string& face, int style) override {
        return Cached(emPerCell_, face, style,
                      [this](const std::string& f, int s) { return ComputeEmPerCell(f, s); });
    }

    double AverageWidth(const std::string& face, int style) override {
        return Cached(averageWidth_, face, style,
                      [this](const std::string& f, int s) { return ComputeAverageWidth(f, s); });
    }

private:
    using TValues = std::map<std::pair<std::string, int>, double>;

    // Faces are looked up once per name and style: a drawing may change its
    // font for every string.
    template <typename F>
    double Cached(TValues& values, const std::string& face, int style, F compute) {
        // The lock is held while compute runs, so compute must not call a method that takes
        // mutex_: std::mutex is not recursive.
        std::lock_guard lock(mutex_);
        // Only bold and italic (style & 3) key the cache, so underline (4) and strike-out (8)
        // share an entry; style 5 and style 1 give the same value.
        auto key = std::make_pair(face, style & 3);
        auto it = values.find(key);
        if (it != values.end())
            return it->second;
        double v = compute(face, style & 3);
        values[key] = v;
        return v;
    }

    double ComputeEmPerCell(const std::string& face, int style) {
        auto f = OpenFace(face, style);
        if (!f)
            return 1;
        fonts::FontMetrics m = f->Metrics(1000);
        // Em height over cell height at size 1000, e.g. 1000 / 1150 gives 0.87. The result is 1
        // when the face does not open or reports no height.
        return m.height > 0 ? double(m.emHeight) / m.height : 1;
    }

    double ComputeAverageWidth(const std::string& face, int style) {
        auto f = OpenFace(face, style);
        return f ? fonts::AverageCharWidthEm(*f) : 0.5;
    }

    std::mutex mutex_;
    std::map<std::pair<std::string, int>, bool> has_;
    std::map<int, std::string> substitutes_;
    TValues emPerCell_, averageWidth_;
};

}  // namespace

TEMWFaceCatalog& SystemFaceCatalog() {
    // A single function-local static, built on the first call, serves every caller, so its caches
    // last for the rest of the process.
    static TSystemFaceCatalog catalog;
    return catalog;
}

}  // namespace cvp::pdf
