/*
 * Maps between the job choices a dialog holds and those it shows. DefaultJobChoices reads each
 * default from the queue profile and keeps it only when the program knows it. ShownJobChoices
 * fills each open choice from those defaults, and OpenDefaults empties each choice equal to its
 * default. OfferedValues filters and labels the queue's values for one option. An open choice is
 * an empty string, a number-up of zero or less, or an empty optional.
 */
#include "shell/dialogs/ShownJobChoices.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace cvp::shell {

using cvp::printing::TChoice;
using cvp::printing::TJobChoices;
using cvp::printing::TQueueProfile;

namespace {

// Returns the value when it equals some list item, otherwise the fallback; an empty fallback lets
// callers test membership by emptiness.
template <class List>
std::string OneOf(const std::string& value, const List& list, const std::string& otherwise) {
    const bool known = std::any_of(std::begin(list), std::end(list),
                                   [&](const auto& item) { return value == item; });
    return known ? value : otherwise;
}

std::string Default(const TQueueProfile* profile, const char* name) {
    // A null profile yields empty strings, so every default then takes the program's own fallback.
    return profile ? profile->Default(name) : std::string();
}

// lpoptions may hold the quality as its IPP number.
std::string QualityKeyword(const std::string& value) {
    // Example: a stored "4" becomes "normal"; a keyword such as "high" passes through unchanged.
    if (value == "3")
        return "draft";
    if (value == "4")
        return "normal";
    if (value == "5")
        return "high";
    return value;
}

template <class T>
void OpenIfEqual(T& field, const T& byDefault, const T& open) {
    if (field == byDefault)
        field = open;
}

}  // namespace

TJobChoices DefaultJobChoices(const TQueueProfile* profile) {
    TJobChoices d;
    d.sides = OneOf(Default(profile, "sides"), cvp::printing::kSidesChoices, "one-sided");
    const std::string numberUp = Default(profile, "number-up");
    // A number-up value that is absent or not in kNumberUpChoices keeps 1; "4" becomes 4 only when
    // 4 is in that list.
    d.numberUp = 1;
    for (int n : cvp::printing::kNumberUpChoices)
        if (numberUp == std::to_string(n))
            d.numberUp = n;
    d.numberUpLayout =
        OneOf(Default(profile, "number-up-layout"), cvp::printing::kNumberUpLayouts, "lrtb");
    d.pageSet = OneOf(Default(profile, "page-set"), cvp::printing::kPageSets, "all");
    d.reverse = Default(profile, "outputorder") == "reverse";
    const std::string border = Default(profile, "page-border");
    // Any border keyword other than "none" counts as borders on; an absent one counts as off.
    d.pageBorders = !border.empty() && border != "none";
    d.mediaSource = Default(profile, "media-source");
    d.mediaType = Default(profile, "media-type");
    d.printQuality = QualityKeyword(Default(profile, "print-quality"));
    d.colorMode = Default(profile, "print-color-mode");
    return d;
}

TJobChoices ShownJobChoices(const TQueueProfile* profile, const TJobChoices& chosen) {
    const TJobChoices d = DefaultJobChoices(profile);
    TJobChoices shown = chosen;
    auto fill = [](std::string& field, const std::string& byDefault) {
        if (field.empty())
            field = byDefault;
    };
    fill(shown.sides, d.sides);
    if (shown.numberUp <= 0)
        shown.numberUp = d.numberUp;
    fill(shown.numberUpLayout, d.numberUpLayout);
    fill(shown.pageSet, d.pageSet);
    // For the optional flags only an empty optional counts as open; an explicit false is kept.
    if (!shown.reverse)
        shown.reverse = d.reverse;
    if (!shown.pageBorders)
        shown.pageBorders = d.pageBorders;
    fill(shown.mediaSource, d.mediaSource);
    fill(shown.mediaType, d.mediaType);
    fill(shown.printQuality, d.printQuality);
    fill(shown.colorMode, d.colorMode);
    return shown;
}

TJobChoices OpenDefaults(const TQueueProfile* profile, TJobChoices shown) {
    const TJobChoices d = DefaultJobChoices(profile);
    const std::string open;
    OpenIfEqual(shown.sides, d.sides, open);
    // Zero is the open number-up, which ShownJobChoices reads back as open because it fills any
    // value of zero or less.
    OpenIfEqual(shown.numberUp, d.numberUp, 0);
    OpenIfEqual(shown.numberUpLayout, d.numberUpLayout, open);
    OpenIfEqual(shown.pageSet, d.pageSet, open);
    OpenIfEqual(shown.reverse, d.reverse, std::optional<bool>());
    OpenIfEqual(shown.pageBorders, d.pageBorders, std::optional<bool>());
    OpenIfEqual(shown.mediaSource, d.mediaSource, open);
    OpenIfEqual(shown.mediaType, d.mediaType, open);
    OpenIfEqual(shown.printQuality, d.printQuality, open);
    OpenIfEqual(shown.colorMode, d.colorMode, open);
    return shown;
}

std::vector<TChoice> OfferedValues(const TQueueProfile* profile, const std::string& option) {
    if (!profile)
        return {};
    std::vector<TChoice> offered;
    // Taken by value so the label can be rewritten before the choice is moved into the result.
    for (TChoice choice : profile->Values(option)) {
        // A job names the quality and the colour mode by the program's own
        // keywords only.
        if (option == "print-quality" &&
            OneOf(choice.value, cvp::printing::kPrintQualities, "").empty())
            continue;
        if (option == "print-color-mode" &&
            OneOf(choice.value, cvp::printing::kColorModes, "").empty())
            continue;
        // A label that is empty or repeats the keyword is replaced: value "photo_glossy" with
        // label "photo_glossy" shows "Photo glossy".
        if (choice.label.empty() || choice.label == choice.value)
            choice.label = ReadableLabel(choice.value);
        offered.push_back(std::move(choice));
    }
    return offered;
}

std::string ReadableLabel(const std::string& keyword) {
    std::string label = keyword;
    std::replace(label.begin(), label.end(), '-', ' ');
    std::replace(label.begin(), label.end(), '_', ' ');
    // The unsigned char cast keeps toupper defined for bytes above 127; only the first character
    // is raised.
    if (!label.empty())
        label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
    return label;
}

}  // namespace cvp::shell
