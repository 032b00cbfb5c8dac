#include "printing/QueueProfile.h"

namespace cvp::printing {

const TOptionChoices* TQueueProfile::Find(const std::string& name) const {
    for (const TOptionChoices& option : options)
        if (option.name == name)
            return &option;
    return nullptr;
}

std::vector<TChoice> TQueueProfile::Values(const std::string& name) const {
    const TOptionChoices* option = Find(name);
    return option ? option->values : std::vector<TChoice>{};
}

std::string TQueueProfile::Default(const std::string& name) const {
    // The lpoptions layers come last in the list and win.
    for (auto it = destOptions.rbegin(); it != destOptions.rend(); ++it)
        if (it->first == name)
            return it->second;
    const TOptionChoices* option = Find(name);
    return option ? option->defaultValue : "";
}

}  // namespace cvp::printing
