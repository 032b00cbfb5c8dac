// What the print dialogs show of a queue's defaults and offers, and which
// choices they leave open for the destination to decide.

#include <gtest/gtest.h>

#include "shell/dialogs/ShownJobChoices.h"

namespace cvp::shell {
namespace {

using cvp::printing::TChoice;
using cvp::printing::TJobChoices;
using cvp::printing::TQueueProfile;

// The queue's lpoptions entries give number-up 4, print quality 5 and long-edge duplex. The
// queue's own options are each a name, its offered values with shown names, and a default; only
// print-color-mode has a default ("color").
TQueueProfile Profile() {
    TQueueProfile p;
    p.printer = "Office";
    // lpoptions as a user writes them: the quality by its IPP number.
    p.destOptions = {{"number-up", "4"}, {"print-quality", "5"}, {"sides", "two-sided-long-edge"}};
    // Sides has no queue default, so its default can only come from lpoptions. Media-source offers
    // one value whose shown name is just its value.
    p.options = {{"sides", {{"one-sided", "one-sided"}, {"two-sided-long-edge", "Long"}}, ""},
                 {"print-color-mode",
                  {{"auto", "auto"}, {"color", "color"}, {"monochrome", "Black only"}},
                  "color"},
                 {"media-source", {{"tray-1", "tray-1"}}, ""}};
    return p;
}

TEST(ShownJobChoices, DefaultsAreReadAsTheJobReadsThem) {
    const TQueueProfile p = Profile();
    const TJobChoices d = DefaultJobChoices(&p);
    EXPECT_EQ(d.numberUp, 4);
    // The IPP number 5 from lpoptions comes back as the keyword "high".
    EXPECT_EQ(d.printQuality, "high");
    EXPECT_EQ(d.sides, "two-sided-long-edge");
    EXPECT_EQ(d.colorMode, "color") << "the queue's own default when lpoptions has none";
    // Nothing in the profile sets the layout, so "lrtb" is the fallback. Media-source stays empty
    // because neither lpoptions nor the queue gives it a default.
    EXPECT_EQ(d.numberUpLayout, "lrtb");
    EXPECT_EQ(d.mediaSource, "");
    // Without a profile, the defaults are one-sided and one page per sheet.
    const TJobChoices none = DefaultJobChoices(nullptr);
    EXPECT_EQ(none.sides, "one-sided");
    EXPECT_EQ(none.numberUp, 1);
}

TEST(ShownJobChoices, WhatEqualsTheDefaultIsLeftOpen) {
    const TQueueProfile p = Profile();
    TJobChoices chosen;
    chosen.sides = "one-sided";
    chosen.hold = true;
    // Every field the caller left unset takes the default, e.g. numberUp becomes 4. The explicit
    // one-sided choice is kept even though the default is long-edge.
    const TJobChoices shown = ShownJobChoices(&p, chosen);
    EXPECT_EQ(shown.sides, "one-sided");
    EXPECT_EQ(shown.numberUp, 4);
    EXPECT_EQ(shown.reverse, false);
    // OpenDefaults reverses ShownJobChoices: every field equal to its default is cleared again, so
    // the round trip gives back exactly what was chosen.
    EXPECT_EQ(OpenDefaults(&p, shown), chosen) << "nothing but the real choices is pinned";
    TJobChoices edited = shown;
    edited.numberUp = 1;
    edited.sides = "two-sided-long-edge";
    // Traced: numberUp 1 differs from the default 4 and is kept; sides "two-sided-long-edge"
    // equals the default and is cleared to ""; hold is kept.
    const TJobChoices kept = OpenDefaults(&p, edited);
    EXPECT_EQ(kept.numberUp, 1);
    EXPECT_EQ(kept.sides, "");
    EXPECT_TRUE(kept.hold);
}

TEST(ShownJobChoices, OffersAreThoseAJobCanCarryWithNamesToShow) {
    const TQueueProfile p = Profile();
    // "auto" is not among the results. "color", whose shown name was its own value, is expected as
    // "Color", while "Black only" keeps its given name.
    EXPECT_EQ(OfferedValues(&p, "print-color-mode"),
              (std::vector<TChoice>{{"color", "Color"}, {"monochrome", "Black only"}}));
    EXPECT_EQ(OfferedValues(&p, "media-source"), (std::vector<TChoice>{{"tray-1", "Tray 1"}}));
    // An option the queue lacks, or no profile at all, gives an empty list.
    EXPECT_TRUE(OfferedValues(&p, "media-type").empty());
    EXPECT_TRUE(OfferedValues(nullptr, "sides").empty());
}

}  // namespace
}  // namespace cvp::shell
