// Selection and settings rules on a print system set up by the test.

#include <gtest/gtest.h>

#include "helpers/FakePrinterBackend.h"
#include "printing/PrinterErrorText.h"
#include "printing/TSMPrinter.h"

using namespace cvp::printing;
using cvp::printing::testing::MessageOf;
using cvp::test::FakePrinterBackend;

namespace {

struct Rig {
    FakePrinterBackend* fake;
    std::unique_ptr<TSMPrinter> printer;
};

Rig MakeRig(const std::function<void(FakePrinterBackend&)>& setup) {
    auto fake = std::make_unique<FakePrinterBackend>();
    setup(*fake);
    Rig rig{fake.get(), nullptr};
    rig.printer = std::make_unique<TSMPrinter>(std::move(fake));
    return rig;
}

Rig ThreePrinters() {
    return MakeRig([](FakePrinterBackend& f) {
        f.AddPrinter("Alpha", FakePrinterBackend::A4());
        f.AddPrinter("Beta", FakePrinterBackend::Letter(300));
        f.AddPrinter("Gamma", FakePrinterBackend::A4(1200));
        f.defaults["Beta"].copies = 2;
        f.defaults["Gamma"].orientation = TPrinterOrientation::poLandscape;
        f.defaultPrinter = "Beta";
    });
}

}  // namespace

TEST(TSMPrinterRules, ListEntriesComeFromTheBackendInOrderAndAreCached) {
    Rig rig = ThreePrinters();
    const TPrinterList& list = rig.printer->PrinterList();
    ASSERT_EQ(list.size(), 3u);
    const char* names[] = {"Alpha", "Beta", "Gamma"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(list[i].first, names[i]);
        EXPECT_EQ(list[i].second.Device, names[i]);
        EXPECT_EQ(list[i].second.Driver, "");
        EXPECT_EQ(list[i].second.Port, "");
    }
    rig.fake->printers.push_back("Delta");
    EXPECT_EQ(rig.printer->PrinterList().size(), 3u);
    rig.printer->SwitchPrinter(2);
    rig.printer->ReloadPrinterList();
    EXPECT_EQ(rig.printer->PrinterList().size(), 4u);
    EXPECT_EQ(rig.printer->SelectedIndex(), 2) << "reloading keeps the index";
    EXPECT_EQ(rig.fake->listCalls, 2);
}

TEST(TSMPrinterRules, IndexMinusOneLooksTheDefaultUpAgainOnTheNextRead) {
    Rig rig = ThreePrinters();
    EXPECT_EQ(rig.printer->SelectedIndex(), 1);
    EXPECT_EQ(rig.printer->Copies(), 2) << "the default printer's settings are loaded";
    rig.printer->SetSelectedIndex(-1);
    int before = rig.fake->defaultCalls;
    rig.fake->defaultPrinter = "Gamma";
    EXPECT_EQ(rig.printer->SelectedIndex(), 2);
    EXPECT_EQ(rig.printer->Orientation(), TPrinterOrientation::poLandscape);
    EXPECT_EQ(rig.printer->SelectedIndex(), 2);
    EXPECT_EQ(rig.fake->defaultCalls, before + 1) << "the read selected the default";
}

TEST(TSMPrinterRules, NoDefaultWithPrintersSelectsTheFirstWithoutSettings) {
    Rig rig = MakeRig([](FakePrinterBackend& f) {
        f.AddPrinter("Alpha", FakePrinterBackend::A4());
        f.AddPrinter("Beta", FakePrinterBackend::Letter());
    });
    EXPECT_EQ(rig.printer->SelectedIndex(), 0);
    EXPECT_EQ(MessageOf([&] { rig.printer->Copies(); }),
              "Operation not supported on selected printer");
    EXPECT_EQ(MessageOf([&] { rig.printer->SetOrientation(TPrinterOrientation::poLandscape); }),
              "Operation not supported on selected printer");
    EXPECT_EQ(MessageOf([&] { rig.printer->SelectDefault(); }),
              "There is no default printer currently selected");
    // Measuring still works, from the printer's own defaults.
    EXPECT_EQ(rig.printer->InfoHandle().physicalWidth, FakePrinterBackend::A4().caps.physicalWidth);
    rig.printer->SwitchPrinter(0);
    EXPECT_EQ(rig.printer->Copies(), 1);
}

TEST(TSMPrinterRules, DefaultNameNotInTheListIsNoDefault) {
    Rig rig = MakeRig([](FakePrinterBackend& f) {
        f.AddPrinter("Alpha", FakePrinterBackend::A4());
        f.defaultPrinter = "alpha";  // names compare case-sensitively
    });
    EXPECT_EQ(MessageOf([&] { rig.printer->SelectDefault(); }),
              "There is no default printer currently selected");
    EXPECT_EQ(rig.printer->SelectedIndex(), 0);
}

TEST(TSMPrinterRules, IndexOutOfRangeAndSwitchPrinterKeepingThePrevious) {
    Rig rig = ThreePrinters();
    for (int bad : {3, 5, -2}) {
        EXPECT_EQ(MessageOf([&] { rig.printer->SetSelectedIndex(bad); }),
                  "Printer index out of range")
            << bad;
    }
    rig.printer->SwitchPrinter(1);
    rig.printer->SetCopies(7);
    rig.printer->SwitchPrinter(5);
    EXPECT_EQ(rig.printer->SelectedIndex(), 1);
    EXPECT_EQ(rig.printer->Copies(), 2) << "the previous printer's defaults are reloaded";
    rig.printer->SwitchPrinter(-1);
    EXPECT_EQ(rig.printer->SelectedIndex(), 1);
}

TEST(TSMPrinterRules, WritingTheIndexKeepsTheSettingsSwitchingReloadsThem) {
    Rig rig = ThreePrinters();
    rig.printer->SwitchPrinter(1);
    rig.printer->SetCopies(4);
    rig.printer->SetSelectedIndex(0);
    EXPECT_EQ(rig.printer->SelectedIndex(), 0);
    EXPECT_EQ(rig.printer->Copies(), 4);
    // The page comes from the printer now current, not from the old settings.
    EXPECT_EQ(rig.printer->InfoHandle().logPixelsX, 600);
    rig.printer->SwitchPrinter(0);
    EXPECT_EQ(rig.printer->Copies(), 1);
    // The orientation is the layout's: selecting a printer, this one again
    // or another, keeps it; copies are each printer's own.
    rig.printer->SetOrientation(TPrinterOrientation::poLandscape);
    rig.printer->SetCopies(3);
    rig.printer->SwitchPrinter(0);
    EXPECT_EQ(rig.printer->Orientation(), TPrinterOrientation::poLandscape);
    EXPECT_EQ(rig.printer->Copies(), 1);
    rig.printer->SwitchPrinter(1);
    EXPECT_EQ(rig.printer->Orientation(), TPrinterOrientation::poLandscape);
    EXPECT_GT(rig.printer->InfoHandle().physicalWidth, rig.printer->InfoHandle().physicalHeight);
    rig.printer->SetOrientation(TPrinterOrientation::poPortrait);
    rig.printer->SwitchPrinter(0);
    EXPECT_EQ(rig.printer->Orientation(), TPrinterOrientation::poPortrait);
}

TEST(TSMPrinterRules, SetDeviceMatchesDeviceAndPortOrAppends) {
    Rig rig = ThreePrinters();
    TSMPrinter& p = *rig.printer;
    p.SetDevice("Beta", "any driver", "lpt9");
    EXPECT_EQ(p.SelectedIndex(), 1);
    EXPECT_EQ(p.PrinterList()[1].second.Port, "lpt9") << "an empty port matches and takes the port";
    EXPECT_EQ(p.PrinterList()[1].second.Driver, "");
    p.SetDevice("Beta", "", "lpt9");
    EXPECT_EQ(p.SelectedIndex(), 1);
    p.SetDevice("Beta", "drv", "usb1");
    ASSERT_EQ(p.PrinterList().size(), 4u);
    EXPECT_EQ(p.SelectedIndex(), 3);
    EXPECT_EQ(p.PrinterList()[3].first, "Beta on usb1");
    EXPECT_EQ(p.PrinterList()[3].second.Driver, "drv");
    EXPECT_EQ(p.Copies(), 2) << "the appended entry loads the device's defaults";
    p.SetDevice("beta", "", "");
    EXPECT_EQ(p.SelectedIndex(), 4) << "device names compare case-sensitively";
    EXPECT_EQ(MessageOf([&] { p.Copies(); }), "Operation not supported on selected printer");
    EXPECT_EQ(MessageOf([&] { p.InfoHandle(); }), "Printer selected is not valid");

    std::string device, driver, port;
    p.SwitchPrinter(3);
    p.GetDevice(device, driver, port);
    EXPECT_EQ(device, "Beta");
    EXPECT_EQ(driver, "drv");
    EXPECT_EQ(port, "usb1");
}

TEST(TSMPrinterRules, LandscapeSwapsSizesOffsetsAndResolutions) {
    Rig rig = MakeRig([](FakePrinterBackend& f) {
        f.AddPrinter("Dot", FakePrinterBackend::Page(612, 792, 10, 20, 240, 144, "letter"));
        f.defaultPrinter = "Dot";
    });
    TDeviceCaps portrait = rig.printer->InfoHandle();
    EXPECT_EQ(portrait.logPixelsX, 240);
    EXPECT_EQ(portrait.physicalHeight, 792 * 2);
    rig.printer->SetOrientation(TPrinterOrientation::poLandscape);
    const TDeviceCaps& landscape = rig.printer->InfoHandle();
    EXPECT_EQ(landscape.logPixelsX, portrait.logPixelsY);
    EXPECT_EQ(landscape.logPixelsY, portrait.logPixelsX);
    EXPECT_EQ(landscape.physicalWidth, portrait.physicalHeight);
    EXPECT_EQ(landscape.physicalHeight, portrait.physicalWidth);
    EXPECT_EQ(landscape.physicalOffsetX, portrait.physicalOffsetY);
    EXPECT_EQ(landscape.physicalOffsetY, portrait.physicalOffsetX);
    rig.printer->SetOrientation(TPrinterOrientation::poPortrait);
    EXPECT_EQ(rig.printer->InfoHandle().physicalWidth, portrait.physicalWidth);
}

TEST(TSMPrinterRules, NoPrinterAtAll) {
    Rig rig = MakeRig([](FakePrinterBackend&) {});
    TSMPrinter& p = *rig.printer;
    EXPECT_TRUE(p.PrinterList().empty());
    EXPECT_EQ(p.SelectedIndex(), -1);
    EXPECT_EQ(MessageOf([&] { p.InfoHandle(); }), "No printer is available");
    // Kept: asked again, the same answer, raised or not.
    EXPECT_EQ(MessageOf([&] { p.InfoHandle(); }), "No printer is available");
    EXPECT_EQ(p.TryInfoHandle(), nullptr);
    EXPECT_EQ(p.TryOrientation(), std::nullopt);
    EXPECT_EQ(MessageOf([&] { p.Copies(); }), "Operation not supported on selected printer");
    EXPECT_EQ(MessageOf([&] { p.SetSelectedIndex(0); }),
              "There is no default printer currently selected");
    std::string device, driver, port;
    EXPECT_EQ(MessageOf([&] { p.GetDevice(device, driver, port); }), "No printer is available");
    p.SwitchPrinter(0);
    EXPECT_EQ(p.SelectedIndex(), -1);
    EXPECT_EQ(p.CurrentStatusText(), "");
}

TEST(TSMPrinterRules, PrinterRemovedFromAReloadedListIsNotValid) {
    Rig rig = ThreePrinters();
    rig.printer->SwitchPrinter(2);
    rig.fake->printers.pop_back();
    rig.printer->ReloadPrinterList();
    rig.printer->SetCopies(1);  // drops the handle
    EXPECT_EQ(MessageOf([&] { rig.printer->InfoHandle(); }), "Printer selected is not valid");
    rig.printer->SwitchPrinter(0);
    EXPECT_EQ(rig.printer->InfoHandle().logPixelsX, 600);
}

TEST(TSMPrinterRules, StatusTextOfTheCurrentPrinter) {
    Rig rig = ThreePrinters();
    rig.fake->states["Beta"] = TPrinterState{4, {"media-jam-error"}};
    EXPECT_EQ(rig.printer->CurrentStatusText(), "Paper Jam");
    rig.fake->states["Beta"] = TPrinterState{3, {}};
    EXPECT_EQ(rig.printer->CurrentStatusText(), "Ready");
    rig.printer->SwitchPrinter(0);
    EXPECT_EQ(rig.printer->CurrentStatusText(), "") << "no state reported";
}

TEST(TSMPrinterRules, ReloadKeepingCurrentFollowsTheCurrentPrinterOrFallsBackToTheDefault) {
    Rig rig = ThreePrinters();
    rig.printer->SwitchPrinter(2);
    rig.printer->SetCopies(5);
    rig.printer->SetOrientation(TPrinterOrientation::poPortrait);
    // A queue added in front moves Gamma down; its settings go with it.
    rig.fake->printers.insert(rig.fake->printers.begin(), "Aardvark");
    rig.fake->defaults["Aardvark"] = FakePrinterBackend::A4();
    EXPECT_TRUE(rig.printer->ReloadKeepingCurrent());
    EXPECT_EQ(rig.printer->SelectedIndex(), 3);
    EXPECT_EQ(rig.printer->Copies(), 5);
    EXPECT_EQ(rig.printer->Orientation(), TPrinterOrientation::poPortrait);
    EXPECT_EQ(rig.printer->InfoHandle().logPixelsX, 1200);

    // Gamma gone: the default printer with its own defaults.
    rig.fake->printers.pop_back();
    EXPECT_FALSE(rig.printer->ReloadKeepingCurrent());
    EXPECT_EQ(rig.printer->PrinterList()[rig.printer->SelectedIndex()].first, "Beta");
    EXPECT_EQ(rig.printer->Copies(), 2);
    EXPECT_EQ(rig.printer->InfoHandle().logPixelsX, 300);
}

TEST(TSMPrinterRules, DeviceSettingsComeBackAfterTheSamePrinterIsSelectedAgain) {
    Rig rig = ThreePrinters();
    rig.printer->SwitchPrinter(0);
    rig.printer->SetOrientation(TPrinterOrientation::poLandscape);
    rig.printer->SetCopies(3);
    std::optional<TPrinterDefaults> saved = rig.printer->DeviceSettings();
    ASSERT_TRUE(saved);
    const int landscapeWidth = rig.printer->InfoHandle().physicalWidth;

    rig.printer->SwitchPrinter(1);
    rig.printer->SwitchPrinter(0);
    EXPECT_EQ(rig.printer->Orientation(), TPrinterOrientation::poLandscape) << "kept";
    EXPECT_EQ(rig.printer->Copies(), 1) << "the driver's again";
    rig.printer->SetOrientation(TPrinterOrientation::poPortrait);
    rig.printer->RestoreDeviceSettings(*saved);
    EXPECT_EQ(rig.printer->Orientation(), TPrinterOrientation::poLandscape);
    EXPECT_EQ(rig.printer->Copies(), 3);
    EXPECT_EQ(rig.printer->InfoHandle().physicalWidth, landscapeWidth);

    // No printer, no settings: nothing to copy and nothing to restore.
    Rig none = MakeRig([](FakePrinterBackend&) {});
    EXPECT_FALSE(none.printer->DeviceSettings());
    none.printer->RestoreDeviceSettings(*saved);
    EXPECT_FALSE(none.printer->DeviceSettings());
}
