/*
 * Holds the job choices each queue is given in a dialog and what each queue offers. Both are keyed
 * by the current printer's device name and filled the first time that queue is used. Keep writes
 * every edited entry back to the user settings.
 */
#include "shell/dialogs/TPrinterChoices.h"

#include "shell/settings/StoredJobChoices.h"
#include "shell/settings/ViewerSettings.h"

namespace cvp::shell {

std::string TPrinterChoices::Queue() const {
    if (!printer_)
        return "";
    std::string device, driver, port;
    // A print system that throws counts as no printer, so Current and Profile then return null.
    try {
        printer_->GetDevice(device, driver, port);
    } catch (const std::exception&) {
        return "";
    }
    return device;
}

cvp::printing::TJobChoices* TPrinterChoices::Current() {
    const std::string queue = Queue();
    if (queue.empty())
        return nullptr;
    auto found = edited_.find(queue);
    if (found == edited_.end())
        found =
            edited_
                .emplace(queue, ReadStoredJobChoices(UserSettings(), QString::fromStdString(queue)))
                .first;
    return &found->second;
}

const cvp::printing::TQueueProfile* TPrinterChoices::Profile() {
    const std::string queue = Queue();
    if (queue.empty())
        return nullptr;
    auto found = profiles_.find(queue);
    // An empty answer is stored too, so a queue that gave none is not asked again while the dialog
    // is open.
    if (found == profiles_.end())
        found = profiles_.emplace(queue, printer_->CurrentProfile()).first;
    return found->second ? &*found->second : nullptr;
}

void TPrinterChoices::Keep() const {
    if (edited_.empty())
        return;
    QSettings user = UserSettings();
    for (const auto& [queue, choices] : edited_)
        WriteStoredJobChoices(user, QString::fromStdString(queue), choices);
}

}  // namespace cvp::shell
