#include "shell/preview/PreviewFonts.h"

#include <QFontDatabase>
#include <cmath>
#include <map>
#include <tuple>

namespace cvp::shell {
namespace {

struct Resolved {
    std::shared_ptr<const cvp::fonts::FontFace> face;
    QRawFont base;  // loaded once from the file; resized copies are cheap
};

// A raw font made from a file holds all of the file's data: one per file,
// however many family names lead to it.
QRawFont RawFontOfFile(const std::string& file) {
    static auto& byFile = *new std::map<std::string, QRawFont>;
    if (auto it = byFile.find(file); it != byFile.end()) {
        return it->second;
    }
    return byFile.emplace(file, QRawFont(QString::fromStdString(file), 12.0)).first->second;
}

Resolved ResolvedFor(const std::string& family, bool bold, bool italic) {
    // Never destroyed: raw fonts must not outlive the application object.
    static auto& cache = *new std::map<std::tuple<std::string, bool, bool>, Resolved>;
    auto key = std::make_tuple(family, bold, italic);
    if (auto it = cache.find(key); it != cache.end()) {
        return it->second;
    }
    Resolved resolved;
    try {
        const cvp::fonts::ResolvedFont file = cvp::fonts::ResolveFont({family, bold, italic});
        resolved.face = cvp::fonts::FontFace::OpenFile(file.file, file.faceIndex);
        if (file.faceIndex == 0) {
            resolved.base = RawFontOfFile(file.file);
        }
        if (!resolved.base.isValid()) {
            // A later face of a collection: let Qt find the family it registered.
            QFont font(QString::fromStdString(file.family));
            font.setBold(bold);
            font.setItalic(italic);
            resolved.base = QRawFont::fromFont(font);
        }
    } catch (const cvp::fonts::EFontError&) {
        QFont font(QString::fromStdString(family));
        font.setStyleHint(QFont::TypeWriter);
        font.setBold(bold);
        font.setItalic(italic);
        resolved.base = QRawFont::fromFont(font);
    }
    // A metafile may name any number of families; the few a page uses
    // come back at once.
    if (cache.size() > 256) {
        cache.clear();
    }
    cache.emplace(std::move(key), resolved);
    return resolved;
}

}  // namespace

PreviewFont PreviewFontFor(const std::string& family, bool bold, bool italic, double pixelSize) {
    // Sizes repeat from paint to paint; a hundredth of a pixel is invisible.
    static auto& sized = *new std::map<std::tuple<std::string, bool, bool, long>, QRawFont>;
    const long sizeKey = std::lround(pixelSize * 100);
    auto key = std::make_tuple(family, bold, italic, sizeKey);
    const Resolved resolved = ResolvedFor(family, bold, italic);
    PreviewFont result{resolved.face, {}};
    if (auto it = sized.find(key); it != sized.end()) {
        result.raw = it->second;
        return result;
    }
    if (resolved.base.isValid() && pixelSize > 0) {
        result.raw = resolved.base;
        result.raw.setPixelSize(sizeKey / 100.0);
    }
    if (sized.size() > 256) {
        sized.clear();
    }
    sized.emplace(key, result.raw);
    return result;
}

}  // namespace cvp::shell
