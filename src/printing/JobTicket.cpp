#include "printing/JobTicket.h"

#include <algorithm>
#include <charconv>

namespace cvp::printing {

namespace {

// Printer attributes that libcups lists among a destination's options; they
// describe the queue and are no job's business.
bool DescribesQueue(const std::string& name) {
    return name.rfind("printer-", 0) == 0 || name.rfind("marker-", 0) == 0 ||
           name == "device-uri" || name == "auth-info-required";
}

// Options whose IPP name differs from the keyword a user types.
const char* const kQualityNumbers[][2] = {{"draft", "3"}, {"normal", "4"}, {"high", "5"}};

std::string QualityKeyword(const std::string& value) {
    for (const auto& pair : kQualityNumbers)
        if (value == pair[1] || value == pair[0])
            return pair[0];
    return value;
}

std::string QualityNumber(const std::string& keyword) {
    for (const auto& pair : kQualityNumbers)
        if (keyword == pair[0])
            return pair[1];
    return keyword;
}

template <class List>
bool InList(const List& list, const std::string& value) {
    return std::any_of(std::begin(list), std::end(list),
                       [&](const auto& item) { return value == item; });
}

bool ValidNumberUp(int n) {
    return std::any_of(std::begin(kNumberUpChoices), std::end(kNumberUpChoices),
                       [&](int choice) { return choice == n; });
}

std::string Joined(const std::vector<std::string>& values) {
    std::string text;
    for (const std::string& v : values)
        text += (text.empty() ? "" : ", ") + v;
    return text.empty() ? "none" : text;
}

template <class List>
std::vector<std::string> Names(const List& list) {
    std::vector<std::string> names;
    for (const auto& item : list)
        names.emplace_back(item);
    return names;
}

std::vector<std::string> Names(const std::vector<TChoice>& list) {
    std::vector<std::string> names;
    for (const TChoice& c : list)
        names.push_back(c.value);
    return names;
}

std::optional<int> Integer(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string Refusal(const std::string& option, const std::string& value,
                    const std::vector<std::string>& offered, const std::string& who) {
    return who + " does not support " + option + " \"" + value + "\"; it has: " + Joined(offered);
}

// -o for an option the program shows is the same as its own setting.
TJobChoices Folded(const TJobChoices& choices, std::vector<std::string>* refused) {
    TJobChoices c = choices;
    c.extra.clear();
    for (const auto& [name, value] : choices.extra) {
        if (name == "sides")
            c.sides = value;
        else if (name == "number-up")
            c.numberUp = Integer(value).value_or(-1);
        else if (name == "number-up-layout")
            c.numberUpLayout = value;
        else if (name == "page-set")
            c.pageSet = value;
        else if (name == "outputorder")
            c.reverse = value == "reverse";
        else if (name == "page-border")
            c.pageBorders = value != "none";
        else if (name == "media-source")
            c.mediaSource = value;
        else if (name == "media-type")
            c.mediaType = value;
        else if (name == "print-quality")
            c.printQuality = QualityKeyword(value);
        else if (name == "print-color-mode")
            c.colorMode = value;
        else if (name == "job-hold-until" && value == "indefinite")
            c.hold = true;
        else if (ProgramDecides(name)) {
            if (refused)
                refused->push_back(name);
        } else
            c.extra.emplace_back(name, value);
    }
    return c;
}

TSheetOptions Sheets(const TJobChoices& c, const TQueueProfile* profile) {
    auto fallback = [&](const std::string& chosen, const char* name) {
        return !chosen.empty() ? chosen : profile ? profile->Default(name) : std::string();
    };
    TSheetOptions s;
    int numberUp = c.numberUp > 0 ? c.numberUp : Integer(fallback("", "number-up")).value_or(1);
    s.numberUp = ValidNumberUp(numberUp) ? numberUp : 1;
    std::string layout = fallback(c.numberUpLayout, "number-up-layout");
    s.numberUpLayout = InList(kNumberUpLayouts, layout) ? layout : "lrtb";
    std::string pageSet = fallback(c.pageSet, "page-set");
    s.pageSet = InList(kPageSets, pageSet) ? pageSet : "all";
    s.reverse = c.reverse ? *c.reverse : fallback("", "outputorder") == "reverse";
    std::string border = fallback("", "page-border");
    s.pageBorders = c.pageBorders ? *c.pageBorders : !border.empty() && border != "none";
    s.twoSided = fallback(c.sides, "sides").rfind("two-sided", 0) == 0;
    return s;
}

template <class List>
std::optional<std::string> CheckOwn(const std::string& option, const std::string& value,
                                    const List& list) {
    if (value.empty() || InList(list, value))
        return std::nullopt;
    return "there is no " + option + " \"" + value + "\"; the choices are: " + Joined(Names(list));
}

}  // namespace

bool ProgramDecides(const std::string& name) {
    static const char* const kOwn[] = {"copies",
                                       "collate",
                                       "multiple-document-handling",
                                       "media",
                                       "PageSize",
                                       "PageRegion",
                                       "media-col",
                                       "page-ranges",
                                       "orientation-requested",
                                       "landscape",
                                       "fit-to-page",
                                       "print-scaling",
                                       "scaling",
                                       "natural-scaling",
                                       "number-up",
                                       "number-up-layout",
                                       "page-set",
                                       "outputorder",
                                       "page-border"};
    return InList(kOwn, name);
}

TSheetOptions ResolveSheets(const TJobChoices& choices) {
    return Sheets(Folded(choices, nullptr), nullptr);
}

TResolvedJob ResolveJob(const TQueueProfile& profile, const TJobChoices& choices) {
    TJobChoices c = Folded(choices, nullptr);
    TResolvedJob job;
    job.sheets = Sheets(c, &profile);
    auto set = [&](const std::string& name, const std::string& value) {
        if (value.empty())
            return;
        for (TJobOption& option : job.options)
            if (option.first == name) {
                option.second = value;
                return;
            }
        job.options.emplace_back(name, value);
    };
    for (const auto& [name, value] : profile.destOptions)
        if (!DescribesQueue(name) && !ProgramDecides(name))
            set(name, name == "print-quality" ? QualityNumber(QualityKeyword(value)) : value);
    // The sides the blank backs were planned for, stated: the job and the
    // plan cannot disagree on what the queue's default turns out to be.
    set("sides", !c.sides.empty() ? c.sides : profile.Default("sides"));
    set("media-source", c.mediaSource);
    set("media-type", c.mediaType);
    set("print-quality", QualityNumber(c.printQuality));
    set("print-color-mode", c.colorMode);
    if (c.hold)
        set("job-hold-until", "indefinite");
    for (const auto& [name, value] : c.extra)
        set(name, value);
    return job;
}

std::optional<std::string> InvalidChoice(const TJobChoices& choices) {
    std::vector<std::string> refused;
    TJobChoices c = Folded(choices, &refused);
    if (!refused.empty())
        return "the option \"" + refused.front() +
               "\" is set by the program itself; use its own setting";
    if (c.numberUp != 0 && !ValidNumberUp(c.numberUp))
        return "there is no number-up \"" + std::to_string(c.numberUp) +
               "\"; the choices are: 1, 2, 4, 6, 9, 16";
    if (auto why = CheckOwn("sides", c.sides, kSidesChoices))
        return why;
    if (auto why = CheckOwn("number-up-layout", c.numberUpLayout, kNumberUpLayouts))
        return why;
    if (auto why = CheckOwn("page-set", c.pageSet, kPageSets))
        return why;
    if (auto why = CheckOwn("print-quality", c.printQuality, kPrintQualities))
        return why;
    if (auto why = CheckOwn("print-color-mode", c.colorMode, kColorModes))
        return why;
    return std::nullopt;
}

std::optional<std::string> UnsupportedChoice(const TQueueProfile& profile,
                                             const TJobChoices& choices) {
    if (auto why = InvalidChoice(choices))
        return why;
    TJobChoices c = Folded(choices, nullptr);
    const std::string who = "the printer \"" + profile.printer + "\"";
    auto check = [&](const char* option, const std::string& value,
                     bool emptyListRefuses) -> std::optional<std::string> {
        if (value.empty())
            return std::nullopt;
        std::vector<TChoice> offered = profile.Values(option);
        if (offered.empty() && !emptyListRefuses)
            return std::nullopt;
        for (const TChoice& choice : offered)
            if (choice.value == value)
                return std::nullopt;
        return Refusal(option, value, Names(offered), who);
    };
    const std::pair<const char*, std::string> shown[] = {
        {"sides", c.sides},
        {"media-source", c.mediaSource},
        {"media-type", c.mediaType},
        {"print-quality", c.printQuality},
        {"print-color-mode", c.colorMode},
        {"job-hold-until", c.hold ? "indefinite" : ""}};
    for (const auto& [option, value] : shown) {
        // One-sided printing and holding need no list: every queue can.
        bool always = (std::string(option) == "sides" && value == "one-sided") ||
                      std::string(option) == "job-hold-until";
        if (auto why = check(option, value, !always))
            return why;
    }
    for (const auto& [name, value] : c.extra) {
        if (profile.Find(name)) {
            if (auto why = check(name.c_str(), value, false))
                return why;
            continue;
        }
        if (InList(profile.acceptedNames, name))
            continue;
        // What -o may name: the program's own options have settings of their own.
        std::vector<std::string> known;
        for (const TOptionChoices& option : profile.options)
            if (!ProgramDecides(option.name))
                known.push_back(option.name);
        for (const std::string& accepted : profile.acceptedNames)
            if (!InList(known, accepted) && !ProgramDecides(accepted))
                known.push_back(accepted);
        std::sort(known.begin(), known.end());
        return who + " has no option \"" + name + "\"; it has: " + Joined(known);
    }
    return std::nullopt;
}

}  // namespace cvp::printing
