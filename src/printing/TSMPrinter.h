#pragma once
// The program-wide printer object: printer list, current printer, its device
// settings (copies and orientation) and its capabilities.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "printing/ESMPrinter.h"
#include "printing/JobTicket.h"
#include "printing/PrintQueue.h"
#include "printing/PrinterBackend.h"
#include "printing/TDeviceProperties.h"
#include "printing/TPrinterCanvas.h"

namespace cvp::printing {

struct TPrinterDevice {
    std::string Driver;
    std::string Device;
    std::string Port;
};

using TPrinterList = std::vector<std::pair<std::string, TPrinterDevice>>;

class TSpoolFolder;

class TSMPrinter {
public:
    explicit TSMPrinter(std::unique_ptr<PrinterBackend> backend);
    ~TSMPrinter();
    TSMPrinter(const TSMPrinter&) = delete;
    TSMPrinter& operator=(const TSMPrinter&) = delete;

    const TPrinterList& PrinterList();
    void ReloadPrinterList();

    int SelectedIndex();
    void SetSelectedIndex(int index);
    void SelectDefault();
    void GetDevice(std::string& device, std::string& driver, std::string& port);
    void SetDevice(const std::string& device, const std::string& driver, const std::string& port);
    void SwitchPrinter(int index);

    // Capabilities of the current printer in its current orientation;
    // raises ESMPrinter when there is no usable printer.
    const TDeviceCaps& InfoHandle();
    // The same, null where InfoHandle raises its error.
    const TDeviceCaps* TryInfoHandle();

    int Copies();
    void SetCopies(int copies);
    // The orientation belongs to the layout, not to one printer: once set
    // (here, through the properties or by RestoreDeviceSettings), every
    // printer selected afterwards is given it in place of its driver's
    // default. Copies and paper come from each printer's own defaults.
    TPrinterOrientation Orientation();
    // The same, empty where Orientation raises its error.
    std::optional<TPrinterOrientation> TryOrientation();
    void SetOrientation(TPrinterOrientation orientation);

    std::string JobTitle;
    std::string JobOutputFile;
    // Two-sided, pages per sheet, page set, order, tray, quality and the
    // rest, as chosen; each job resolves them against its destination.
    TJobChoices JobChoices;
    bool JobActive() const { return jobActive_; }
    bool JobAborted() const { return jobAborted_; }

    // Status text of the current printer's state (empty when unknown).
    std::string CurrentStatusText();
    // What the print system says of the current printer; nothing without a
    // printer or an answer.
    std::optional<TPrinterInfo> CurrentPrinterInfo();

    // A copy of the current printer's device settings (nothing when it has
    // none), and putting such a copy back after the same printer has been
    // selected again; without settings the copy is ignored.
    std::optional<TPrinterDefaults> DeviceSettings();
    void RestoreDeviceSettings(const TPrinterDefaults& settings);
    // Reloads the list. When the new list still holds the current printer it
    // stays current with its device settings (true); otherwise the default
    // printer becomes current with its defaults (false).
    bool ReloadKeepingCurrent();

    PrinterBackend& Backend() { return *backend_; }

    // --- print jobs (TSMPrinterJob.cpp) -----------------------------------
    TPrinterCanvas& Canvas();
    // Starts a job on the current printer, or into JobOutputFile when that
    // is set.
    void StartJob();
    // The same with the options the job is sent with (ResolveJobChoices).
    void StartJob(std::vector<TJobOption> options);
    // JobChoices resolved for the next job: against the current printer's
    // queue, or on their own for a job into a file. Raises ESMPrinter naming
    // the option when the queue does not support a choice.
    TResolvedJob ResolveJobChoices();
    // What the current printer offers for a job; nothing without an answer.
    std::optional<TQueueProfile> CurrentProfile();
    void NextPage();
    // The queue's number for the last job handed over; 0 for none.
    int LastJobId() const { return lastJobId_; }
    // Ends the job: its document goes to the printer's queue (or into
    // JobOutputFile) unless the job was aborted. The job is over afterwards
    // even when this raises.
    void FinishJob();
    void AbortJob();
    // The paper a job to a file uses when no printer is usable.
    std::optional<TDeviceCaps> FileJobPaper;
    // Called while a finished job is handed to the queue, so that windows
    // stay responsive; AbortJob from there cancels the queue's job.
    std::function<void()> ProcessMessages;
    // The queue side of the print system; CUPS unless replaced.
    PrintQueue& Queue();
    void SetQueue(std::unique_ptr<PrintQueue> queue);

    // Shows the current printer's device settings in the prompt and keeps
    // what it leaves in them (TSMPrinterProperties.cpp); always true.
    bool ShowDeviceProperties(TDevicePropertiesPrompt& prompt);

private:
    struct Impl;
    void RequireIdle() const;
    // Handle state to none.
    void DropHandle();
    // The same without the idle check, for a selection that failed.
    void ForgetHandle();
    // The current printer's capabilities; raises when there is none.
    TDeviceCaps CreateHandle();
    // The current list entry (the default resolved); raises without one.
    const TPrinterDevice& CurrentEntry();
    // The current device settings; raises when the printer has none.
    TPrinterDefaults& Settings();
    // The orientation every printer selected from now on is given.
    void KeepOrientation(TPrinterOrientation orientation);

    std::unique_ptr<PrinterBackend> backend_;
    std::unique_ptr<Impl> impl_;
    bool jobActive_ = false;
    bool jobAborted_ = false;
    friend class TSMPrinterJobAccess;

    void RequireJob() const;
    void EndJob() noexcept;
    std::unique_ptr<TPrinterCanvas> canvas_;
    std::unique_ptr<PrintQueue> queue_;
    struct TJobTarget {
        TJobTicket ticket;
        std::string outputFile;  // empty: the job goes to the queue
        std::shared_ptr<TSpoolFolder> spool;
    };
    TJobTarget jobTarget_;
    bool jobFinishing_ = false;
    int lastJobId_ = 0;
};

// The single instance over CUPS, created on first call.
TSMPrinter& GlobalPrinter();

std::string StripPortSuffix(const std::string& displayName);
std::string PrinterStatusText(uint32_t statusWord);
// Maps an IPP state and its reasons onto a status word of the table above.
uint32_t StatusWordFromIpp(const TPrinterState& state);

}  // namespace cvp::printing
