#include "support/MessageText.h"

#include <gtest/gtest.h>

using namespace cvp::support;

TEST(MessageText, DefaultWritesOneLineToStandardError) {
    testing::internal::CaptureStderr();
    ShowMessageText("Help file not found!");
    ShowMessageText("two\r\nlines\nhere");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Help file not found!\ntwo lines here\n");
}

TEST(MessageText, InstalledSinkReceivesTheText) {
    std::vector<std::string> shown;
    MessageSink previous = SetMessageSink([&](const std::string& text) { shown.push_back(text); });
    ShowMessageText("first\nsecond");
    EXPECT_EQ(shown, std::vector<std::string>{"first\nsecond"});
    EXPECT_TRUE(static_cast<bool>(previous));

    SetMessageSink(nullptr);
    testing::internal::CaptureStderr();
    ShowMessageText("back");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "back\n");
    EXPECT_EQ(shown.size(), 1u);
}
