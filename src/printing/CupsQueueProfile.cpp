// What a queue offers for a job, asked of the server: the supported values of
// the options the program shows, with the printer's own names for them, the
// PPD's options on a driver queue, and the destination's option list with
// the lpoptions layers.
#include <cups/cups.h>

#include <cstdio>
#include <memory>
#include <string>

#include "printing/CupsDestConnection.h"
#include "printing/CupsPrintQueue.h"
#include "printing/PpdOptions.h"

namespace cvp::printing {

namespace {

const char* const kShown[] = {"sides",         "media-source",     "media-type",
                              "print-quality", "print-color-mode", "job-hold-until",
                              "output-bin",    "finishings",       "job-priority"};

std::string PrintQualityKeyword(int value) {
    switch (value) {
        case IPP_QUALITY_DRAFT:
            return "draft";
        case IPP_QUALITY_NORMAL:
            return "normal";
        case IPP_QUALITY_HIGH:
            return "high";
    }
    return std::to_string(value);
}

// One value of an attribute as the keyword a job carries; empty for values
// that are no single keyword (ranges, collections).
std::string ValueText(ipp_attribute_t* attr, int index) {
    std::string name = ippGetName(attr) ? ippGetName(attr) : "";
    switch (ippGetValueTag(attr)) {
        case IPP_TAG_KEYWORD:
        case IPP_TAG_NAME:
        case IPP_TAG_NAMELANG:
        case IPP_TAG_TEXT:
        case IPP_TAG_TEXTLANG: {
            const char* text = ippGetString(attr, index, nullptr);
            return text ? text : "";
        }
        case IPP_TAG_ENUM:
            if (name.rfind("print-quality", 0) == 0)
                return PrintQualityKeyword(ippGetInteger(attr, index));
            if (const char* keyword = ippEnumString(name.c_str(), ippGetInteger(attr, index)))
                return keyword;
            return std::to_string(ippGetInteger(attr, index));
        case IPP_TAG_INTEGER:
            return std::to_string(ippGetInteger(attr, index));
        default:
            return "";
    }
}

// The lpoptions value for print-quality may be the enum's number.
std::string IppValueFor(const std::string& option, const std::string& value) {
    if (option == "print-quality") {
        if (value == "draft")
            return "3";
        if (value == "normal")
            return "4";
        if (value == "high")
            return "5";
    }
    return value;
}

void AddIppOption(DestConnection& c, const char* name, TQueueProfile& profile) {
    ipp_attribute_t* supported = cupsFindDestSupported(c.http, c.dest, c.info, name);
    if (!supported)
        return;
    TOptionChoices option;
    option.name = name;
    for (int i = 0; i < ippGetCount(supported); ++i) {
        std::string value = ValueText(supported, i);
        if (value.empty())
            continue;
        // Without a name of its own libcups hands back the value it was given.
        const std::string asked = IppValueFor(name, value);
        const char* label = cupsLocalizeDestValue(c.http, c.dest, c.info, name, asked.c_str());
        option.values.push_back({value, label && *label && asked != label ? label : value});
    }
    if (ipp_attribute_t* byDefault = cupsFindDestDefault(c.http, c.dest, c.info, name))
        option.defaultValue = ValueText(byDefault, 0);
    profile.options.push_back(std::move(option));
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The PPD of a driver queue; empty for a queue without one.
std::string FetchPpd(DestConnection& c) {
    std::unique_ptr<std::FILE, FileCloser> file(std::tmpfile());
    if (!file)
        return "";
    std::string resource = std::string("/printers/") + c.dest->name + ".ppd";
    if (cupsGetFd(c.http, resource.c_str(), fileno(file.get())) != HTTP_STATUS_OK)
        return "";
    std::string text;
    std::rewind(file.get());
    char buffer[8192];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        text.append(buffer, n);
    return text;
}

}  // namespace

std::optional<TQueueProfile> CupsPrintQueue::Profile(const std::string& printer) {
    DestConnection c;
    std::string why;
    if (!c.Open(printer, kTimeoutMs, why))
        return std::nullopt;
    TQueueProfile profile;
    profile.printer = printer;
    for (int i = 0; i < c.dest->num_options; ++i)
        profile.destOptions.emplace_back(c.dest->options[i].name, c.dest->options[i].value);
    for (const char* name : kShown)
        AddIppOption(c, name, profile);
    if (ipp_attribute_t* names =
            cupsFindDestSupported(c.http, c.dest, c.info, "job-creation-attributes"))
        for (int i = 0; i < ippGetCount(names); ++i)
            if (const char* name = ippGetString(names, i, nullptr))
                profile.acceptedNames.emplace_back(name);
    for (TOptionChoices& option : ParsePpdOptions(FetchPpd(c)))
        if (!profile.Find(option.name))
            profile.options.push_back(std::move(option));
    return profile;
}

}  // namespace cvp::printing
