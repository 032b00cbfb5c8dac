// The current printer's device settings through the properties dialog.
#include <cmath>

#include "printing/TSMPrinter.h"

namespace cvp::printing {

namespace {

int ToPixels(int hundredthsOfMm, int dpi) {
    return static_cast<int>(std::lround(hundredthsOfMm * static_cast<double>(dpi) / 2540.0));
}

}  // namespace

bool TSMPrinter::ShowDeviceProperties(TDevicePropertiesPrompt& prompt) {
    RequireIdle();
    int index = SelectedIndex();
    const TPrinterDevice& entry = CurrentEntry();
    TPrinterDefaults& settings = Settings();

    TDeviceProperties properties;
    properties.printerName = StripPortSuffix(PrinterList()[index].first);
    properties.copies = settings.copies;
    properties.orientation = settings.orientation;
    properties.media = settings.mediaName;
    if (std::optional<TDeviceOptions> options = Queue().Options(entry.Device)) {
        properties.options = *options;
    } else {
        // The queue cannot be asked: the settings the printer has are offered.
        properties.options.copiesMax = 9999;
        properties.options.orientations = {TPrinterOrientation::poPortrait,
                                           TPrinterOrientation::poLandscape};
    }
    prompt.Edit(properties);

    const TDeviceOptions& options = properties.options;
    int copies = properties.copies;
    copies = copies < options.copiesMin ? options.copiesMin : copies;
    copies = copies > options.copiesMax ? options.copiesMax : copies;
    const TMediaChoice* media = nullptr;
    if (properties.media != settings.mediaName) {
        for (const TMediaChoice& choice : options.media)
            if (choice.name == properties.media)
                media = &choice;
    }
    if (copies == settings.copies && properties.orientation == settings.orientation && !media)
        return true;
    // New settings need a new handle, as with SetCopies and SetOrientation.
    DropHandle();
    settings.copies = copies < 1 ? 1 : copies;
    settings.orientation = properties.orientation;
    KeepOrientation(properties.orientation);
    if (media) {
        TDeviceCaps& caps = settings.caps;
        caps.physicalWidth = ToPixels(media->width, caps.logPixelsX);
        caps.physicalHeight = ToPixels(media->length, caps.logPixelsY);
        caps.physicalOffsetX = ToPixels(media->left, caps.logPixelsX);
        caps.physicalOffsetY = ToPixels(media->top, caps.logPixelsY);
        settings.mediaName = media->name;
    }
    return true;
}

}  // namespace cvp::printing
