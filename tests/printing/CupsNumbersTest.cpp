// Numbers from the print server, and printers whose pages or resolutions no
// real printer has, on a private CUPS scheduler.

#include <gtest/gtest.h>

#include <string>

#include "helpers/CupsTestServer.h"
#include "helpers/Judges.h"
#include "helpers/RunProgram.h"
#include "printing/CupsNumbers.h"
#include "printing/CupsPrinterBackend.h"
#include "printing/PrinterErrorText.h"
#include "printing/TSMPrinter.h"

using namespace cvp::printing;
using cvp::printing::testing::MessageOf;
using cvp::test::CupsTestQueue;
using cvp::test::CupsTestServer;

// Only full decimal integers that fit in an int are accepted; 2147483648 is one past the largest,
// and leading spaces, hex and trailing letters are all refused.
TEST(CupsNumbers, OnlyWholeIntegersInRangeAreTaken) {
    struct Case {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"12", 12},          {"-3", -3},    {"2147483647", 2147483647},
        {"2147483648", {}},  // once narrowed to -2147483648
        {"99999999999", {}}, {"12abc", {}}, {"", {}},
        {" 5", {}},          {"0x10", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseCupsInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(CupsNumbers, ResolutionsAndPageSidesHaveBounds) {
    EXPECT_EQ(SaneResolution(600, false), 600);
    EXPECT_EQ(SaneResolution(10000, false), 10000);
    // 118 dots per centimetre × 2.54 = 299.72, which rounds to 300 dpi.
    EXPECT_EQ(SaneResolution(118, true), 300);  // dots per centimetre
    // Accepted values lie between 1 and 10000.
    for (int bad : {0, -600, 10001, 2147483647})
        EXPECT_EQ(SaneResolution(bad, false), std::nullopt) << bad;
    // Converted to dpi, the largest int per centimetre falls out of range.
    EXPECT_EQ(SaneResolution(2147483647, true), std::nullopt);
    // Sides are in hundredths of a millimetre, accepted from 100 (1 mm) to 1000000 (10 m).
    EXPECT_TRUE(SanePageSide(21000));  // A4's 210 mm
    EXPECT_TRUE(SanePageSide(100));
    EXPECT_TRUE(SanePageSide(1000000));
    for (int bad : {0, 99, 1000001, -21000})
        EXPECT_FALSE(SanePageSide(bad)) << bad;
}

// A queue whose driver claims 20,000 dpi cannot be laid out on: selecting it
// gives the printer's error, as for a broken queue.
TEST(CupsNumbers, AQueueBeyondAnyRealPrinterIsNotValid) {
    // Without a usable scheduler the case is reported as missing a judge, not run.
    if (std::string why = CupsTestServer::UnavailableReason(); !why.empty())
        CVP_MISSING_JUDGE() << why;
    cvp::test::TempFolder tmp;
    std::string ppd = cvp::test::ReadFile(CupsTestQueue::kGenericPdfPpd);
    // Inserts text on the line after the first line that contains `line`.
    auto insertAfter = [&ppd](const std::string& line, const std::string& text) {
        const size_t at = ppd.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        ppd.insert(ppd.find('\n', at) + 1, text);
    };
    insertAfter("*DefaultResolution: 600dpi", "*Resolution 20000dpi/20000 dpi: \"\"\n");
    // 26 is the length of "*DefaultResolution: 600dpi", so only that text is replaced.
    ppd.replace(ppd.find("*DefaultResolution: 600dpi"), 26, "*DefaultResolution: 20000dpi");
    const std::string hugeDpi = tmp.Write("huge-dpi.ppd", ppd);

    // Two queues, with Office_A4 as the default.
    CupsTestServer server({{"Huge_Dpi", "A4", hugeDpi}, {"Office_A4", "A4"}}, "Office_A4");
    ASSERT_TRUE(server.Start()) << server.Error();
    TSMPrinter printer(std::make_unique<CupsPrinterBackend>());
    const TPrinterList& list = printer.PrinterList();
    ASSERT_EQ(list.size(), 2u);
    for (size_t i = 0; i < list.size(); ++i) {
        // Each queue is selected in turn; only Office_A4 may come back without an error.
        printer.SwitchPrinter(static_cast<int>(i));
        EXPECT_EQ(MessageOf([&] { printer.InfoHandle(); }),
                  list[i].first == "Office_A4" ? "(no error)" : "Printer selected is not valid")
            << list[i].first;
    }
}
