#pragma once
// Enumerations and option sets shared by the PDF writer's classes.

#include <cstdint>
#include <string>

namespace cvp::pdf {

enum TCompressionType { ctNone, ctFlate };

enum TPageLayout { plSinglePage, plOneColumn, plTwoColumnLeft, plTwoColumnRight };

enum TPageMode { pmUseNone, pmUseOutlines, pmUseThumbs, pmFullScreen };

enum TViewerPreference {
    vpHideToolBar,
    vpHideMenuBar,
    vpHideWindowUI,
    vpFitWindow,
    vpCenterWindow
};

// A set of viewer preferences.
class TViewerPreferences {
public:
    TViewerPreferences() = default;
    TViewerPreferences(std::initializer_list<TViewerPreference> members) {
        for (TViewerPreference m : members)
            Include(m);
    }
    void Include(TViewerPreference p) { bits_ |= uint8_t(1u << p); }
    void Exclude(TViewerPreference p) { bits_ &= uint8_t(~(1u << p)); }
    bool Contains(TViewerPreference p) const { return (bits_ >> p) & 1u; }
    bool Empty() const { return bits_ == 0; }
    bool operator==(const TViewerPreferences&) const = default;

private:
    uint8_t bits_ = 0;
};

enum TPDFSecurityState { ssNone, ss40RC4, ss128RC4, ss128AES };

struct TPDFSecurityOptions {
    TPDFSecurityState State = ssNone;
    uint32_t Permissions = 0;
    std::string UserPassword;
    std::string OwnerPassword;
};

enum TPDFPageOrientation { poPagePortrait, poPageLandscape };

enum TPDFPageRotate { pr0, pr90, pr180, pr270 };

enum TPDFLineCap { lcButtEnd = 0, lcRound = 1, lcProjectingSquare = 2 };

enum TPDFLineJoin { ljMiter = 0, ljRound = 1, ljBevel = 2 };

// The device whose pixels per inch turn metafile pixels into drawing units,
// and whose size bounds the metafiles converted at full size.
struct TPDFReferenceDevice {
    int PixelsPerInchX = 96;
    int PixelsPerInchY = 96;
    int WidthPx = 1920;
    int HeightPx = 1080;
    bool IsScreen = true;
};

// How page recordings are turned into page content.
struct TPDFEMFParseOptions {
    bool CanvasOver = false;
    bool Redraw = true;
    bool ColorImagesAsJPEG = false;
    TPDFLineCap LineCap = lcProjectingSquare;
    TPDFLineJoin LineJoin = ljBevel;
    bool UseFrame = false;
    TPDFReferenceDevice ReferenceDevice;
};

}  // namespace cvp::pdf
