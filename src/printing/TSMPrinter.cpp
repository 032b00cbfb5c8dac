/*
 * Holds the printer list, the current index and the current printer's device settings, each loaded
 * from the backend on first need. Selection goes through SetSelectedIndex or SelectDefault to
 * SetDevice, which loads the printer's defaults and applies the orientation last chosen.
 * InfoHandle caches capabilities that CreateHandle builds from those settings. Each change of
 * selection or settings drops that cache through DropHandle, which raises while a job runs. A
 * failed default lookup and a failed handle are remembered until the next selection or reload.
 */
#include "printing/TSMPrinter.h"

#include <optional>
#include <utility>

#include "printing/PrintSystem.h"

namespace cvp::printing {

namespace {

const char* const kNotValid = "Printer selected is not valid";
const char* const kPrinting = "Printing in progress";
const char* const kNotSupported = "Operation not supported on selected printer";
const char* const kIndexRange = "Printer index out of range";
const char* const kNoDefault = "There is no default printer currently selected";
const char* const kNoPrinter = "No printer is available";

// Only portrait passes through; any other orientation swaps each x and y pair, so 300 x 600 dpi
// and 4960 x 7016 pixels become 600 x 300 and 7016 x 4960.
TDeviceCaps Oriented(const TDeviceCaps& portrait, TPrinterOrientation orientation) {
    if (orientation == TPrinterOrientation::poPortrait) {
        return portrait;
    }
    TDeviceCaps caps;
    caps.logPixelsX = portrait.logPixelsY;
    caps.logPixelsY = portrait.logPixelsX;
    caps.physicalWidth = portrait.physicalHeight;
    caps.physicalHeight = portrait.physicalWidth;
    caps.physicalOffsetX = portrait.physicalOffsetY;
    caps.physicalOffsetY = portrait.physicalOffsetX;
    return caps;
}

}  // namespace

// None means no capabilities are cached; TryInfoHandle moves to Information once it has built
// them.
enum class THandleState { None, Information, Device };

struct TSMPrinter::Impl {
    std::optional<TPrinterList> list;
    // A value of -1 means nothing is selected yet, and SelectedIndex then tries the default
    // printer.
    int index = -1;
    THandleState handleState = THandleState::None;
    TDeviceCaps handle;  // the capabilities stand in for the information context
    // Device settings of the current printer: the driver defaults it was
    // selected with, then changed by SetCopies and SetOrientation.
    std::optional<TPrinterDefaults> settings;
    std::string settingsDevice;  // the printer the settings were loaded for
    // The orientation last asked for (SetOrientation, the properties, the
    // settings put back): the layout's, not one printer's. A printer
    // selected later takes it in place of its driver's default, so that a
    // change of printer does not turn the pages.
    std::optional<TPrinterOrientation> chosenOrientation;
    // Every question goes to the print server, which may be slow or absent:
    // a default lookup that chose nothing and a handle that could not be
    // made are remembered until the next selection or reload.
    bool defaultLookedUp = false;
    std::optional<std::string> handleError;
};

TSMPrinter::TSMPrinter(std::unique_ptr<PrinterBackend> backend)
    : backend_(std::move(backend)), impl_(std::make_unique<Impl>()) {}

TSMPrinter::~TSMPrinter() = default;

// Each name becomes an entry whose display name and device are both the name, with empty driver
// and port; SetDevice may fill in the port later.
const TPrinterList& TSMPrinter::PrinterList() {
    if (!impl_->list) {
        TPrinterList list;
        for (const std::string& name : backend_->ListPrinters()) {
            list.emplace_back(name, TPrinterDevice{"", name, ""});
        }
        impl_->list = std::move(list);
    }
    return *impl_->list;
}

void TSMPrinter::ReloadPrinterList() {
    impl_->list.reset();
    // Forgetting the remembered failures lets the next questions reach the server again.
    impl_->defaultLookedUp = false;
    impl_->handleError.reset();
}

void TSMPrinter::RequireIdle() const {
    if (jobActive_) {
        throw ESMPrinter(kPrinting);
    }
}

void TSMPrinter::DropHandle() {
    RequireIdle();
    ForgetHandle();
}

void TSMPrinter::ForgetHandle() {
    impl_->handleState = THandleState::None;
    impl_->handle = TDeviceCaps{};
    impl_->handleError.reset();
}

int TSMPrinter::SelectedIndex() {
    // The default is tried only once per selection or reload. On success SetDevice has already set
    // the index. On failure with an empty list the index stays -1 and is not retried.
    if (impl_->index == -1 && !impl_->defaultLookedUp) {
        impl_->defaultLookedUp = true;
        try {
            SelectDefault();
        } catch (...) {
            // No usable default: fall back to the first printer, without its
            // settings, so that measuring still works.
            if (!PrinterList().empty()) {
                impl_->index = 0;
            }
        }
    }
    return impl_->index;
}

void TSMPrinter::SetSelectedIndex(int index) {
    RequireIdle();
    try {
        // An explicit -1, or nothing selected yet, goes through the default printer first; its
        // failure is raised from here after the handle is dropped.
        if (index == -1 || SelectedIndex() == -1) {
            SelectDefault();
        }
        if (index != -1 && (index < 0 || index >= static_cast<int>(PrinterList().size()))) {
            throw ESMPrinter(kIndexRange);
        }
    } catch (...) {
        // A failed selection leaves no handle of the old state behind.
        DropHandle();
        throw;
    }
    // No settings are loaded here: CreateHandle sees they belong to another device and takes the
    // page from this printer's own defaults.
    impl_->index = index;
    impl_->defaultLookedUp = false;
    DropHandle();
}

void TSMPrinter::SelectDefault() {
    std::optional<std::string> name = backend_->DefaultPrinter();
    // An empty name counts as no default, and so does a default missing from the list.
    if (!name || name->empty()) {
        throw ESMPrinter(kNoDefault);
    }
    for (const auto& entry : PrinterList()) {
        if (entry.second.Device == *name) {
            // A copy is taken because SetDevice writes into the list this entry lives in.
            TPrinterDevice device = entry.second;
            SetDevice(device.Device, device.Driver, device.Port);
            return;
        }
    }
    throw ESMPrinter(kNoDefault);
}

const TPrinterDevice& TSMPrinter::CurrentEntry() {
    int index = SelectedIndex();
    if (index < 0) {
        throw ESMPrinter(kNoPrinter);
    }
    // The list may have been reloaded without the current printer.
    const TPrinterList& list = PrinterList();
    if (index >= static_cast<int>(list.size())) {
        throw ESMPrinter(kNotValid);
    }
    return list[index].second;
}

void TSMPrinter::GetDevice(std::string& device, std::string& driver, std::string& port) {
    const TPrinterDevice& entry = CurrentEntry();
    device = entry.Device;
    driver = entry.Driver;
    port = entry.Port;
}

void TSMPrinter::SetDevice(const std::string& device, const std::string& driver,
                           const std::string& port) {
    RequireIdle();
    // The old settings go first, so a failure below leaves no settings rather than the old
    // printer's.
    impl_->settings.reset();
    impl_->settingsDevice.clear();
    DropHandle();

    // Fills impl_->list if it is still unloaded, before it is taken by reference.
    PrinterList();
    TPrinterList& list = *impl_->list;
    int found = -1;
    for (size_t i = 0; i < list.size(); ++i) {
        const TPrinterDevice& entry = list[i].second;
        // Entries from ListPrinters have no port and take the one given. Once a port is set, a
        // different port for the same device appends a new entry such as "A on lp1".
        if (entry.Device == device && (entry.Port.empty() || entry.Port == port)) {
            found = static_cast<int>(i);
            break;
        }
    }
    if (found >= 0) {
        list[found].second.Port = port;
    } else {
        list.emplace_back(device + " on " + port, TPrinterDevice{driver, device, port});
        found = static_cast<int>(list.size()) - 1;
    }
    impl_->index = found;

    // A printer that cannot be opened stays selected without settings.
    impl_->settings = backend_->LoadDefaults(device);
    if (impl_->settings) {
        impl_->settingsDevice = device;
        if (impl_->chosenOrientation) {
            impl_->settings->orientation = *impl_->chosenOrientation;
        }
    }
}

void TSMPrinter::SwitchPrinter(int index) {
    // Read before the change; this call may itself select the default.
    int old = SelectedIndex();
    if (index < 0) {
        return;
    }
    try {
        SetSelectedIndex(index);
    } catch (...) {
        // Any failure, including the one raised while a job runs, clears the job flag and restores
        // the old index without asking the server again.
        jobActive_ = false;
        // The old index was valid (or -1) a moment ago; store it directly so
        // that a failing default lookup cannot escape from here.
        impl_->index = old;
        ForgetHandle();
    }
    if (impl_->index == -1 && PrinterList().empty()) {
        return;
    }
    std::string device, driver, port;
    try {
        GetDevice(device, driver, port);
    } catch (const ESMPrinter&) {
        return;
    }
    // Selecting again by name reloads the defaults, so the settings match the new printer.
    SetDevice(device, driver, port);
}

const TDeviceCaps& TSMPrinter::InfoHandle() {
    if (const TDeviceCaps* caps = TryInfoHandle()) {
        return *caps;
    }
    // TryInfoHandle returns null only after storing handleError, so there is always a message to
    // raise.
    throw ESMPrinter(*impl_->handleError);
}

const TDeviceCaps* TSMPrinter::TryInfoHandle() {
    if (impl_->handleState != THandleState::None) {
        return &impl_->handle;
    }
    if (impl_->handleError) {
        return nullptr;
    }
    try {
        // Only ESMPrinter failures are remembered; other exceptions pass straight through.
        impl_->handle = CreateHandle();
    } catch (const ESMPrinter& e) {
        impl_->handleError = e.what();
        return nullptr;
    }
    impl_->handleState = THandleState::Information;
    return &impl_->handle;
}

TDeviceCaps TSMPrinter::CreateHandle() {
    const TPrinterDevice& entry = CurrentEntry();
    TDeviceCaps caps;
    // Settings count only for the device they were loaded for.
    if (impl_->settings && impl_->settingsDevice == entry.Device) {
        caps = Oriented(impl_->settings->caps, impl_->settings->orientation);
    } else {
        // Selected by index only: the printer's own defaults give the page,
        // the current settings (if any) the orientation.
        std::optional<TPrinterDefaults> defaults = backend_->LoadDefaults(entry.Device);
        if (!defaults) {
            throw ESMPrinter(kNotValid);
        }
        TPrinterOrientation orientation = defaults->orientation;
        // The orientation comes first from the current settings, even another printer's, then from
        // the remembered choice, then from this printer's default.
        if (impl_->settings) {
            orientation = impl_->settings->orientation;
        } else if (impl_->chosenOrientation) {
            orientation = *impl_->chosenOrientation;
        }
        caps = Oriented(defaults->caps, orientation);
    }
    // The canvas divides by both resolutions, so zero or negative values are refused here.
    if (caps.logPixelsX <= 0 || caps.logPixelsY <= 0 || caps.physicalWidth <= 0 ||
        caps.physicalHeight <= 0) {
        throw ESMPrinter(kNotValid);
    }
    return caps;
}

TPrinterDefaults& TSMPrinter::Settings() {
    // Resolves the selection first, which may load the default printer's settings.
    SelectedIndex();
    if (!impl_->settings) {
        throw ESMPrinter(kNotSupported);
    }
    return *impl_->settings;
}

int TSMPrinter::Copies() {
    return Settings().copies;
}

void TSMPrinter::SetCopies(int copies) {
    RequireIdle();
    TPrinterDefaults& settings = Settings();
    // Each settings change drops the cached capabilities, which CreateHandle rebuilds from the
    // settings.
    DropHandle();
    settings.copies = copies;
}

TPrinterOrientation TSMPrinter::Orientation() {
    return Settings().orientation;
}

std::optional<TPrinterOrientation> TSMPrinter::TryOrientation() {
    SelectedIndex();
    if (!impl_->settings) {
        return std::nullopt;
    }
    return impl_->settings->orientation;
}

void TSMPrinter::SetOrientation(TPrinterOrientation orientation) {
    RequireIdle();
    TPrinterDefaults& settings = Settings();
    DropHandle();
    settings.orientation = orientation;
    KeepOrientation(orientation);
}

void TSMPrinter::KeepOrientation(TPrinterOrientation orientation) {
    impl_->chosenOrientation = orientation;
}

std::string TSMPrinter::CurrentStatusText() {
    int index = SelectedIndex();
    const TPrinterList& list = PrinterList();
    if (index < 0 || index >= static_cast<int>(list.size())) {
        return "";
    }
    std::optional<TPrinterState> state = backend_->QueryState(list[index].second.Device);
    if (!state) {
        return "";
    }
    return PrinterStatusText(StatusWordFromIpp(*state));
}

std::optional<TPrinterInfo> TSMPrinter::CurrentPrinterInfo() {
    int index = SelectedIndex();
    const TPrinterList& list = PrinterList();
    if (index < 0 || index >= static_cast<int>(list.size())) {
        return std::nullopt;
    }
    return backend_->QueryInfo(list[index].second.Device);
}

std::optional<TPrinterDefaults> TSMPrinter::DeviceSettings() {
    SelectedIndex();
    return impl_->settings;
}

void TSMPrinter::RestoreDeviceSettings(const TPrinterDefaults& settings) {
    RequireIdle();
    SelectedIndex();
    if (!impl_->settings) {
        return;
    }
    // The copy replaces the settings whole, paper capabilities included, without checking which
    // printer it came from.
    DropHandle();
    *impl_->settings = settings;
    KeepOrientation(settings.orientation);
}

bool TSMPrinter::ReloadKeepingCurrent() {
    RequireIdle();
    std::optional<std::string> current;
    int index = impl_->index;
    // The current device name is taken only from a loaded list and an index inside it.
    if (impl_->list && index >= 0 && index < static_cast<int>(impl_->list->size())) {
        current = (*impl_->list)[index].second.Device;
    }
    ReloadPrinterList();
    const TPrinterList& list = PrinterList();
    if (current) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].second.Device == *current) {
                // When the printer is found again, only the index moves; settings and cached
                // capabilities stay.
                impl_->index = static_cast<int>(i);
                return true;
            }
        }
    }
    impl_->index = -1;
    impl_->settings.reset();
    impl_->settingsDevice.clear();
    DropHandle();
    // ReloadPrinterList cleared defaultLookedUp, so this looks up the default printer afresh.
    SelectedIndex();
    return false;
}

TSMPrinter& GlobalPrinter() {
    // A function-local static: it is built on the first call, its initialisation is thread-safe by
    // the language, and it is destroyed at exit.
    static TSMPrinter printer(MakePrinterBackend());
    return printer;
}

}  // namespace cvp::printing
