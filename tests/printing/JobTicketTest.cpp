// The job ticket: the destination's options, the user's choices on top, and
// the layout options the program keeps to itself.
#include <gtest/gtest.h>

#include "printing/JobTicket.h"
#include "printing/PpdOptions.h"

using namespace cvp::printing;

namespace {

TQueueProfile Office() {
    TQueueProfile p;
    p.printer = "Office";
    // As libcups lists them: printer attributes, then the lpoptions layers.
    p.destOptions = {{"printer-info", "Office"},      {"printer-state", "3"},
                     {"marker-levels", "80"},         {"device-uri", "file:///dev/null"},
                     {"sides", "one-sided"},          {"number-up", "4"},
                     {"orientation-requested", "4"},  {"media", "na_letter_8.5x11in"},
                     {"print-quality", "draft"},      {"job-priority", "80"},
                     {"sides", "two-sided-long-edge"}};
    p.options = {{"sides", {{"one-sided", "Off"}, {"two-sided-long-edge", "Long"}}, "one-sided"},
                 {"media-source", {{"top", "Upper"}, {"bottom", "Lower"}}, "top"},
                 {"print-quality", {{"draft", "Draft"}, {"normal", "Normal"}}, "normal"},
                 {"Resolution", {{"300dpi", "300"}, {"600dpi", "600"}}, "600dpi"}};
    p.acceptedNames = {"job-priority", "copies", "number-up"};
    return p;
}

TEST(JobTicket, TheUsersDefaultsLayUnderTheChoicesAndTheProgramKeepsTheLayout) {
    TResolvedJob job = ResolveJob(Office(), {});
    // The last lpoptions layer wins; printer attributes and what the
    // program lays out itself (number-up, orientation, media) stay out.
    EXPECT_EQ(job.options, (std::vector<TJobOption>{{"sides", "two-sided-long-edge"},
                                                    {"print-quality", "3"},
                                                    {"job-priority", "80"}}));
    EXPECT_EQ(job.sheets.numberUp, 4);
    EXPECT_TRUE(job.sheets.twoSided);

    TJobChoices choices;
    choices.sides = "one-sided";
    choices.mediaSource = "bottom";
    choices.hold = true;
    choices.extra = {{"Resolution", "300dpi"}, {"number-up", "2"}, {"outputorder", "reverse"}};
    job = ResolveJob(Office(), choices);
    EXPECT_EQ(job.options, (std::vector<TJobOption>{{"sides", "one-sided"},
                                                    {"print-quality", "3"},
                                                    {"job-priority", "80"},
                                                    {"media-source", "bottom"},
                                                    {"job-hold-until", "indefinite"},
                                                    {"Resolution", "300dpi"}}));
    EXPECT_EQ(job.sheets, (TSheetOptions{2, "lrtb", "all", true, false, false}));
}

TEST(JobTicket, RefusalsNameTheOptionAndListWhatTheQueueHas) {
    auto refusal = [](TJobChoices c) { return UnsupportedChoice(Office(), c).value_or("ok"); };
    TJobChoices c;
    EXPECT_EQ(refusal(c), "ok");
    c.sides = "two-sided-short-edge";
    EXPECT_EQ(refusal(c),
              "the printer \"Office\" does not support sides \"two-sided-short-edge\"; it has: "
              "one-sided, two-sided-long-edge");
    c = {};
    c.mediaType = "glossy";  // the queue names no paper types at all
    EXPECT_EQ(refusal(c),
              "the printer \"Office\" does not support media-type \"glossy\"; it has: none");
    c = {};
    c.hold = true;  // every queue can hold a job
    c.extra = {{"job-priority", "10"}, {"Resolution", "600dpi"}};
    EXPECT_EQ(refusal(c), "ok");
    c.extra = {{"Duplex", "DuplexTumble"}};
    EXPECT_EQ(refusal(c),
              "the printer \"Office\" has no option \"Duplex\"; it has: "
              "Resolution, job-priority, media-source, print-quality, sides");
    c.extra = {{"page-ranges", "1-2"}};
    EXPECT_EQ(refusal(c),
              "the option \"page-ranges\" is set by the program itself; use its own "
              "setting");
    c = {};
    c.numberUpLayout = "lrtx";
    EXPECT_EQ(refusal(c),
              "there is no number-up-layout \"lrtx\"; the choices are: lrtb, lrbt, "
              "rltb, rlbt, tblr, tbrl, btlr, btrl");
}

TEST(PpdOptions, OptionsChoicesAndDefaultsPastMultiLineCode) {
    const char* ppd =
        "*PPD-Adobe: \"4.3\"\n"
        "*OpenUI *InputSlot/Media Source: PickOne\n"
        "*DefaultInputSlot: Lower\n"
        "*InputSlot Upper/Upper Tray: \"<</MediaPosition 0>>\n"
        "*InputSlot Fake: setpagedevice\"\n"
        "*InputSlot Lower/Lower Tray: \"\"\n"
        "*CloseUI: *InputSlot\n"
        "*%InputSlot Commented: \"\"\n"
        "*JCLOpenUI *Duplex: PickOne\n"
        "*Duplex None/Off: \"\"\n"
        "*JCLCloseUI: *Duplex\n"
        "*Duplex Outside: \"\"\n"
        "*DefaultDuplex: None\n";
    std::vector<TOptionChoices> options = ParsePpdOptions(ppd);
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(options[0].name, "InputSlot");
    EXPECT_EQ(options[0].values,
              (std::vector<TChoice>{{"Upper", "Upper Tray"}, {"Lower", "Lower Tray"}}));
    EXPECT_EQ(options[0].defaultValue, "Lower");
    EXPECT_EQ(options[1].name, "Duplex");
    EXPECT_EQ(options[1].values, (std::vector<TChoice>{{"None", "Off"}}));
    EXPECT_EQ(options[1].defaultValue, "None");
    EXPECT_TRUE(ParsePpdOptions("*OpenUI\n*OpenUI *:\n\"*CloseUI\n").size() <= 1);
}

}  // namespace
