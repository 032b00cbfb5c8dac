#pragma once
// The device settings of the current printer as its properties dialog shows
// them: copies, orientation and paper, with the choices the queue offers.

#include <string>

#include "printing/PrintQueue.h"
#include "printing/PrinterBackend.h"

namespace cvp::printing {

struct TDeviceProperties {
    std::string printerName;  // the display name without a port suffix
    int copies = 1;
    TPrinterOrientation orientation = TPrinterOrientation::poPortrait;
    std::string media;  // one of options.media by name
    TDeviceOptions options;
};

// The dialog side; the window implements it.
class TDevicePropertiesPrompt {
public:
    virtual ~TDevicePropertiesPrompt() = default;
    // Shows the settings; whatever it leaves in them is kept, so a cancelled
    // dialog leaves them unchanged.
    virtual void Edit(TDeviceProperties& properties) = 0;
};

}  // namespace cvp::printing
