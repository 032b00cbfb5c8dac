#include <gtest/gtest.h>

#include "printing/TSMPrinter.h"

using namespace cvp::printing;

TEST(PrinterStatusText, TableOfSingleBitsAndMixedWords) {
    const std::pair<uint32_t, const char*> cases[] = {
        {0, "Ready"},
        {1, "Paused"},
        {2, "Error"},
        {4, "Pending Deletion"},
        {8, "Paper Jam"},
        {16, "Paper Out"},
        {32, "Manual Feed"},
        {64, "Paper Problem"},
        {128, "Off Line"},
        {256, "I/O Active"},
        {512, "Busy"},
        {0x400, "Printing"},
        {2048, "Output Bin Full"},
        {4096, "Not Available"},
        {8192, "Waiting"},
        {16384, "Processing"},
        {32768, "Initializing"},
        {65536, "Warming Up"},
        {131072, "Toner Low"},
        {262144, "No Toner"},
        {524288, "Page Punt"},
        {1048576, "User Intervention"},
        {2097152, "Out Of Memory"},
        {4194304, "Door Open"},
        {0x401, ""},
        {8388608, ""},
        {0x80000000u, ""},
        {0xFFFFFFFFu, ""},
    };
    for (const auto& [word, text] : cases) {
        EXPECT_EQ(PrinterStatusText(word), text) << "status word " << word;
    }
}

TEST(StatusWordFromIpp, StatesAndReasons) {
    struct Case {
        int state;
        std::vector<std::string> reasons;
        const char* text;
    };
    const Case cases[] = {
        {3, {}, "Ready"},
        {4, {}, "Printing"},
        {5, {}, "Paused"},
        {3, {"paused"}, "Paused"},
        {4, {"media-empty-error"}, "Paper Out"},
        {3, {"media-needed"}, "Paper Out"},
        {4, {"media-jam-error"}, "Paper Jam"},
        {3, {"toner-low-warning"}, "Toner Low"},
        {4, {"toner-low-warning"}, "Printing"},
        {3, {"marker-supply-low-report"}, "Toner Low"},
        {5, {"offline-report"}, "Off Line"},
        {3, {"door-open-error", "media-jam-error"}, "Door Open"},
        {3, {"cover-open"}, "Door Open"},
        {3, {"marker-supply-empty-error"}, "No Toner"},
        {3, {"output-area-full-warning"}, "Output Bin Full"},
        {3, {"input-tray-missing-error"}, "Paper Problem"},
        {3, {"other", "cups-insecure-filter-warning"}, "Ready"},
        {9, {}, "Not Available"},
    };
    for (const Case& c : cases) {
        TPrinterState state{c.state, c.reasons};
        EXPECT_EQ(PrinterStatusText(StatusWordFromIpp(state)), c.text)
            << "state " << c.state << " reasons " << ::testing::PrintToString(c.reasons);
    }
}

TEST(StripPortSuffix, Cases) {
    const std::pair<std::string, std::string> cases[] = {
        {"Laser on LPT1:", "Laser"},
        {"Laser ON lpt1:", "Laser"},
        {"Laser oN LPT2:", "Laser"},
        {"Office Jet on \\\\server\\share", "Office Jet"},
        {"Writer on FILE:", "Writer"},
        {"Writer on file:", "Writer"},
        {"Laser on USB001", "Laser on USB001"},
        {"Laser", "Laser"},
        {"", ""},
        {"Moon", "Moon"},
        {"a on LPT1: on FILE:", "a"},
    };
    for (const auto& [name, device] : cases) {
        EXPECT_EQ(StripPortSuffix(name), device) << name;
    }
    EXPECT_EQ(StripPortSuffix(std::string(300, 'x')), std::string(255, 'x'));
    // 300 two-byte characters are cut after the 255th, not inside one.
    std::string wide;
    for (int i = 0; i < 300; ++i) {
        wide += "\xC3\xA9";
    }
    EXPECT_EQ(StripPortSuffix(wide), wide.substr(0, 510));
}

TEST(GlobalPrinter, IsOneInstance) {
    EXPECT_EQ(&GlobalPrinter(), &GlobalPrinter());
}
