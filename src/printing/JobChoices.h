#pragma once
// What a user may choose for one print job beyond copies, range and paper:
// the names and values are the ones `lp -o` and IPP use, so that a choice
// reads the same on our command line, in lpoptions and in the job the
// server holds.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cvp::printing {

using TJobOption = std::pair<std::string, std::string>;

// Each field left empty (or unset) takes the destination's default: the
// queue's own, then /etc/cups/lpoptions, then ~/.cups/lpoptions.
struct TJobChoices {
    std::string sides;           // one-sided, two-sided-long-edge, two-sided-short-edge
    int numberUp = 0;            // 1, 2, 4, 6, 9 or 16
    std::string numberUpLayout;  // lrtb, lrbt, rltb, rlbt, tblr, tbrl, btlr, btrl
    std::string pageSet;         // all, odd, even
    std::optional<bool> reverse;
    std::optional<bool> pageBorders;  // a frame round each small page
    std::string mediaSource;
    std::string mediaType;
    std::string printQuality;       // draft, normal, high
    std::string colorMode;          // color, monochrome
    bool hold = false;              // held until released (job-hold-until=indefinite)
    std::vector<TJobOption> extra;  // -o NAME=VALUE, in the order given

    bool operator==(const TJobChoices&) const = default;
};

// How the program lays the report's pages onto sheets; resolved, no defaults
// left open.
struct TSheetOptions {
    int numberUp = 1;
    std::string numberUpLayout = "lrtb";
    std::string pageSet = "all";
    bool reverse = false;
    bool pageBorders = false;
    // The sheets are printed on both sides: each copy ends on a sheet of
    // its own, so a blank back follows an odd number of sides.
    bool twoSided = false;

    bool operator==(const TSheetOptions&) const = default;
};

inline constexpr int kNumberUpChoices[] = {1, 2, 4, 6, 9, 16};
inline constexpr const char* kNumberUpLayouts[] = {"lrtb", "lrbt", "rltb", "rlbt",
                                                   "tblr", "tbrl", "btlr", "btrl"};
inline constexpr const char* kSidesChoices[] = {"one-sided", "two-sided-long-edge",
                                                "two-sided-short-edge"};
inline constexpr const char* kPageSets[] = {"all", "odd", "even"};
inline constexpr const char* kPrintQualities[] = {"draft", "normal", "high"};
inline constexpr const char* kColorModes[] = {"color", "monochrome"};

}  // namespace cvp::printing
