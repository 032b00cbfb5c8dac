#pragma once
// Plays an enhanced metafile (a page recording) onto a QPainter, stretched
// from its device pixels into a target rectangle. Each character goes where
// the recording placed it, in the font file the layout measured with.
// Records it does not draw are skipped; damaged ones end the playing.

#include <QRectF>
#include <cstdint>
#include <span>

class QPainter;

namespace cvp::pageprinter {
struct TPageRecording;
}

namespace cvp::shell {

// The recording's area from (0, 0) to (widthPx, heightPx) device pixels
// lands on `target`.
void PlayEmf(QPainter& painter, std::span<const uint8_t> emf, int widthPx, int heightPx,
             const QRectF& target);
void PlayPageRecording(QPainter& painter, const cvp::pageprinter::TPageRecording& page,
                       const QRectF& target);

}  // namespace cvp::shell
