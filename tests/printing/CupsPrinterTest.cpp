// The printer layer against a private CUPS scheduler, judged by lpstat and
// the queues' PPD files.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "helpers/CupsTestServer.h"
#include "helpers/Judges.h"
#include "printing/CupsPrinterBackend.h"
#include "printing/PrinterErrorText.h"
#include "printing/TSMPrinter.h"

using namespace cvp::printing;
using cvp::printing::testing::MessageOf;
using cvp::test::CupsTestServer;

namespace {

// What `lpstat -p -d` reports.
struct LpstatView {
    std::vector<std::string> printers;
    std::string defaultPrinter;
};

LpstatView Lpstat(const CupsTestServer& server) {
    std::string output;
    EXPECT_EQ(server.Run({"lpstat", "-p", "-d"}, &output), 0) << output;
    LpstatView view;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string first, name;
        words >> first >> name;
        if (first == "printer") {
            view.printers.push_back(name);
        }
        const std::string marker = "system default destination: ";
        if (line.rfind(marker, 0) == 0) {
            view.defaultPrinter = line.substr(marker.size());
        }
    }
    return view;
}

// The default page of a PPD, in points, and its resolution.
struct PpdPage {
    double width = 0, height = 0;
    double left = 0, bottom = 0, right = 0, top = 0;  // imageable area
    int dpi = 0;
};

PpdPage ReadPpd(const std::string& path) {
    std::ifstream in(path);
    std::string line, pageSize;
    std::map<std::string, std::string> dimension, area;
    PpdPage page;
    auto quoted = [](const std::string& l) {
        size_t a = l.find('"');
        size_t b = l.rfind('"');
        return a == std::string::npos || b <= a ? std::string() : l.substr(a + 1, b - a - 1);
    };
    auto key = [](const std::string& l, const std::string& keyword) {
        std::string rest = l.substr(keyword.size());
        return rest.substr(0, rest.find_first_of("/:"));
    };
    while (std::getline(in, line)) {
        if (line.rfind("*DefaultPageSize: ", 0) == 0) {
            pageSize = line.substr(18);
        } else if (line.rfind("*DefaultResolution: ", 0) == 0) {
            page.dpi = std::stoi(line.substr(20));
        } else if (line.rfind("*PaperDimension ", 0) == 0) {
            dimension[key(line, "*PaperDimension ")] = quoted(line);
        } else if (line.rfind("*ImageableArea ", 0) == 0) {
            area[key(line, "*ImageableArea ")] = quoted(line);
        }
    }
    std::istringstream(dimension[pageSize]) >> page.width >> page.height;
    std::istringstream(area[pageSize]) >> page.left >> page.bottom >> page.right >> page.top;
    return page;
}

// The PPD gives points, CUPS hundredths of millimetres: one pixel apart at most.
void ExpectNear(int actual, double points, int dpi, const std::string& what) {
    EXPECT_NEAR(actual, points * dpi / 72.0, 1.0) << what;
}

class CupsPrinterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!CupsTestServer::UnavailableReason().empty()) {
            return;
        }
        server_ = new CupsTestServer();
        if (!server_->Start()) {
            startError_ = server_->Error();
        }
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        if (std::string why = CupsTestServer::UnavailableReason(); !why.empty()) {
            CVP_MISSING_JUDGE() << why;
        }
        ASSERT_TRUE(startError_.empty()) << startError_;
        printer_ = std::make_unique<TSMPrinter>(std::make_unique<CupsPrinterBackend>());
    }

    int IndexOf(const std::string& name) {
        const TPrinterList& list = printer_->PrinterList();
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].first == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    static CupsTestServer* server_;
    static std::string startError_;
    std::unique_ptr<TSMPrinter> printer_;
};

CupsTestServer* CupsPrinterTest::server_ = nullptr;
std::string CupsPrinterTest::startError_;

}  // namespace

TEST_F(CupsPrinterTest, ListAndDefaultAsLpstatReportsThem) {
    LpstatView lpstat = Lpstat(*server_);
    ASSERT_EQ(lpstat.printers.size(), 2u);
    const TPrinterList& list = printer_->PrinterList();
    ASSERT_EQ(list.size(), lpstat.printers.size());
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].first, lpstat.printers[i]);
        EXPECT_EQ(list[i].second.Device, lpstat.printers[i]);
        EXPECT_EQ(list[i].second.Driver, "");
        EXPECT_EQ(list[i].second.Port, "");
    }
    EXPECT_EQ(lpstat.defaultPrinter, "Office_A4");
    int index = printer_->SelectedIndex();
    ASSERT_GE(index, 0);
    EXPECT_EQ(list[index].first, lpstat.defaultPrinter);
    EXPECT_EQ(printer_->Copies(), 1);
    EXPECT_EQ(printer_->Orientation(), TPrinterOrientation::poPortrait);
    EXPECT_EQ(printer_->CurrentStatusText(), "Ready");
}

TEST_F(CupsPrinterTest, EachQueuesPageAsItsPpdDescribesIt) {
    for (const auto& queue : server_->Queues()) {
        SCOPED_TRACE(queue.name);
        PpdPage ppd = ReadPpd(server_->PpdPath(queue.name));
        ASSERT_GT(ppd.dpi, 0);
        ASSERT_GT(ppd.width, 0);
        printer_->SwitchPrinter(IndexOf(queue.name));
        ASSERT_EQ(printer_->PrinterList()[printer_->SelectedIndex()].first, queue.name);
        const TDeviceCaps& caps = printer_->InfoHandle();
        EXPECT_EQ(caps.logPixelsX, ppd.dpi);
        EXPECT_EQ(caps.logPixelsY, ppd.dpi);
        ExpectNear(caps.physicalWidth, ppd.width, ppd.dpi, "width");
        ExpectNear(caps.physicalHeight, ppd.height, ppd.dpi, "height");
        ExpectNear(caps.physicalOffsetX, ppd.left, ppd.dpi, "left margin");
        ExpectNear(caps.physicalOffsetY, ppd.height - ppd.top, ppd.dpi, "top margin");
    }
    // The two queues really differ: A4 is narrower and taller than Letter.
    printer_->SwitchPrinter(IndexOf("Office_A4"));
    TDeviceCaps a4 = printer_->InfoHandle();
    printer_->SwitchPrinter(IndexOf("Home_Letter"));
    TDeviceCaps letter = printer_->InfoHandle();
    EXPECT_LT(a4.physicalWidth, letter.physicalWidth);
    EXPECT_GT(a4.physicalHeight, letter.physicalHeight);
}

TEST_F(CupsPrinterTest, SelectingAgainResetsCopiesButKeepsTheOrientation) {
    int letter = IndexOf("Home_Letter");
    printer_->SwitchPrinter(letter);
    TDeviceCaps portrait = printer_->InfoHandle();
    printer_->SetCopies(3);
    printer_->SetOrientation(TPrinterOrientation::poLandscape);
    EXPECT_EQ(printer_->Copies(), 3);
    const TDeviceCaps& landscape = printer_->InfoHandle();
    EXPECT_EQ(landscape.physicalWidth, portrait.physicalHeight);
    EXPECT_EQ(landscape.physicalHeight, portrait.physicalWidth);
    EXPECT_EQ(landscape.physicalOffsetX, portrait.physicalOffsetY);
    EXPECT_EQ(landscape.physicalOffsetY, portrait.physicalOffsetX);

    printer_->SwitchPrinter(letter);
    EXPECT_EQ(printer_->Copies(), 1);
    // The orientation is the layout's, not the queue's: it stays.
    EXPECT_EQ(printer_->Orientation(), TPrinterOrientation::poLandscape);
    EXPECT_EQ(printer_->InfoHandle().physicalWidth, portrait.physicalHeight);

    printer_->SetCopies(2);
    printer_->SwitchPrinter(IndexOf("Office_A4"));
    EXPECT_EQ(printer_->Copies(), 1);
    EXPECT_EQ(printer_->Orientation(), TPrinterOrientation::poLandscape);
    EXPECT_GT(printer_->InfoHandle().physicalWidth, printer_->InfoHandle().physicalHeight);
    printer_->SetOrientation(TPrinterOrientation::poPortrait);
    printer_->SwitchPrinter(letter);
    EXPECT_EQ(printer_->Orientation(), TPrinterOrientation::poPortrait);
    EXPECT_EQ(printer_->InfoHandle().physicalWidth, portrait.physicalWidth);
}

TEST_F(CupsPrinterTest, IndexOutOfRangeAndSwitchPrinterPastTheEnd) {
    int letter = IndexOf("Home_Letter");
    printer_->SwitchPrinter(letter);
    printer_->SetCopies(4);
    EXPECT_EQ(MessageOf([&] { printer_->SetSelectedIndex(5); }), "Printer index out of range");
    printer_->SwitchPrinter(5);
    EXPECT_EQ(printer_->SelectedIndex(), letter);
    EXPECT_EQ(printer_->Copies(), 1);
    printer_->SetSelectedIndex(-1);
    EXPECT_EQ(printer_->PrinterList()[printer_->SelectedIndex()].first, "Office_A4");
}

TEST_F(CupsPrinterTest, DisabledQueueReadsPaused) {
    printer_->SwitchPrinter(IndexOf("Home_Letter"));
    ASSERT_EQ(server_->Run({"cupsdisable", "Home_Letter"}), 0);
    EXPECT_EQ(printer_->CurrentStatusText(), "Paused");
    ASSERT_EQ(server_->Run({"cupsenable", "Home_Letter"}), 0);
    EXPECT_EQ(printer_->CurrentStatusText(), "Ready");
}

TEST_F(CupsPrinterTest, DescriptionOfTheCurrentQueueAsTheServerHasIt) {
    ASSERT_EQ(server_->Run({"lpadmin", "-p", "Home_Letter", "-L", "Room 3", "-D", "Front desk"}),
              0);
    printer_->SwitchPrinter(IndexOf("Home_Letter"));
    std::optional<TPrinterInfo> info = printer_->CurrentPrinterInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->location, "Room 3");
    EXPECT_EQ(info->info, "Front desk");
    EXPECT_EQ(info->deviceUri, "file://" + server_->DevicePath("Home_Letter"));
    EXPECT_NE(info->makeAndModel.find("PDF"), std::string::npos) << info->makeAndModel;
    EXPECT_EQ(info->state.state, 3);
    ASSERT_EQ(server_->Run({"lpadmin", "-p", "Home_Letter", "-L", "", "-D", ""}), 0);
}

TEST_F(CupsPrinterTest, UnknownDeviceIsAppendedWithoutSettings) {
    printer_->SetDevice("No_Such_Queue", "", "");
    EXPECT_EQ(printer_->PrinterList().back().first, "No_Such_Queue on ");
    EXPECT_EQ(printer_->SelectedIndex(), static_cast<int>(printer_->PrinterList().size()) - 1);
    EXPECT_EQ(MessageOf([&] { printer_->Copies(); }),
              "Operation not supported on selected printer");
    EXPECT_EQ(MessageOf([&] { printer_->InfoHandle(); }), "Printer selected is not valid");
}

// Deleting queues needs a server of its own.
TEST(CupsPrinterLifecycle, QueueDeletedWhileSelected) {
    if (std::string why = CupsTestServer::UnavailableReason(); !why.empty()) {
        CVP_MISSING_JUDGE() << why;
    }
    CupsTestServer server;
    ASSERT_TRUE(server.Start()) << server.Error();
    TSMPrinter printer(std::make_unique<CupsPrinterBackend>());
    const TPrinterList& list = printer.PrinterList();
    int letter = list[0].first == "Home_Letter" ? 0 : 1;
    printer.SwitchPrinter(letter);
    ASSERT_TRUE(server.DeleteQueue("Home_Letter")) << server.Error();

    // Reselecting the vanished queue leaves it selected without settings.
    printer.SwitchPrinter(letter);
    EXPECT_EQ(printer.SelectedIndex(), letter);
    EXPECT_EQ(MessageOf([&] { printer.Copies(); }), "Operation not supported on selected printer");
    EXPECT_EQ(MessageOf([&] { printer.InfoHandle(); }), "Printer selected is not valid");

    printer.ReloadPrinterList();
    ASSERT_EQ(printer.PrinterList().size(), 1u);
    printer.SetSelectedIndex(-1);
    EXPECT_EQ(printer.PrinterList()[printer.SelectedIndex()].first, "Office_A4");
    EXPECT_GT(printer.InfoHandle().physicalWidth, 0);
    EXPECT_EQ(printer.Copies(), 1);

    // With every queue gone, there is nothing to measure.
    ASSERT_TRUE(server.DeleteQueue("Office_A4")) << server.Error();
    printer.ReloadPrinterList();
    EXPECT_TRUE(printer.PrinterList().empty());
    EXPECT_EQ(MessageOf([&] { printer.SetSelectedIndex(0); }), "Printer index out of range");
    EXPECT_EQ(MessageOf([&] { printer.SetSelectedIndex(-1); }),
              "There is no default printer currently selected");
    EXPECT_THROW(printer.InfoHandle(), ESMPrinter);
    printer.SwitchPrinter(0);
}

namespace {

// Runs the no-printer checks against whatever CUPS_SERVER names.
void ExpectNoPrinter() {
    TSMPrinter printer(std::make_unique<CupsPrinterBackend>());
    EXPECT_TRUE(printer.PrinterList().empty());
    EXPECT_EQ(printer.SelectedIndex(), -1);
    EXPECT_EQ(MessageOf([&] { printer.InfoHandle(); }), "No printer is available");
    EXPECT_EQ(MessageOf([&] { printer.SelectDefault(); }),
              "There is no default printer currently selected");
    printer.SwitchPrinter(0);
    EXPECT_EQ(printer.CurrentStatusText(), "");
}

class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

TEST(CupsPrinterNoServer, NothingListensAtTheSocket) {
    char dir[] = "/tmp/cvp-nocups-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    ScopedEnv server("CUPS_SERVER", std::string(dir) + "/cups.sock");
    ExpectNoPrinter();
    rmdir(dir);
}

TEST(CupsPrinterNoServer, ServerThatNeverAnswers) {
    char dir[] = "/tmp/cvp-nocups-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string path = std::string(dir) + "/cups.sock";
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(fd, 16), 0);  // connections queue up, nobody reads them
    {
        ScopedEnv server("CUPS_SERVER", path);
        ExpectNoPrinter();
    }
    close(fd);
    unlink(path.c_str());
    rmdir(dir);
}
