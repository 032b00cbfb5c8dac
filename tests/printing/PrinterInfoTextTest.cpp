// What the print dialog shows of a printer: its connection and its state.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printing/PrinterInfoText.h"

using namespace cvp::printing;

TEST(PrinterInfoText, CredentialsNeverShowInTheUri) {
    struct Case {
        const char* uri;
        const char* shown;
    } cases[] = {
        {"ipp://bob:secret@print.example/printers/q", "ipp://print.example/printers/q"},
        {"smb://DOMAIN;bob:p%40ss@server/share", "smb://server/share"},
        {"ipps://bob:p@ss@host:631/ipp/print", "ipps://host:631/ipp/print"},
        {"lpd://user@host/queue?reserve=none", "lpd://host/queue?reserve=none"},
        {"socket://10.0.0.5:9100", "socket://10.0.0.5:9100"},
        {"ipp://host/printers/q?contact=a@b", "ipp://host/printers/q?contact=a@b"},
        {"file:///tmp/out.pdf", "file:///tmp/out.pdf"},
        {"usb://HP/LaserJet?serial=1", "usb://HP/LaserJet?serial=1"},
        {"bob:secret@host", "bob:secret@host"},  // no authority: not a URI we can read
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithoutCredentials(c.uri), c.shown) << c.uri;
}

TEST(PrinterInfoText, WhereIsTheUriWithTheLocationInParenthesesWhenThereIsOne) {
    TPrinterInfo info;
    info.deviceUri = "ipp://bob:secret@host/printers/q";
    info.location = "Room 3";
    EXPECT_EQ(PrinterWhereText(info), "ipp://host/printers/q(Room 3)");
    info.location.clear();
    EXPECT_EQ(PrinterWhereText(info), "ipp://host/printers/q");
}

TEST(PrinterInfoText, StatusIsTheQueueStateAsTheServerReportsIt) {
    struct Case {
        int state;
        std::vector<std::string> reasons;
        bool accepting;
        const char* message;
        const char* shown;
    } cases[] = {
        {3, {}, true, "", "Ready"},
        {3, {}, false, "", "Not accepting jobs"},
        {3, {}, false, "Moving to room 5", "Not accepting jobs: Moving to room 5"},
        {5, {"paused"}, true, "", "Stopped"},
        {5, {"paused"}, true, "Paper jammed.", "Stopped: Paper jammed"},
        {5, {"paused"}, false, "", "Stopped, not accepting jobs"},
        {4, {}, true, "Printing page 3", "Printing: Printing page 3"},
        {3, {"media-jam-error"}, true, "", "Paper Jam"},
        {5, {"paused", "media-empty-error"}, false, "", "Paper Out, not accepting jobs"},
        {3, {"paused"}, true, "", "Paused"},
        {3, {}, true, "Ready", "Ready"},
    };
    for (const Case& c : cases) {
        TPrinterInfo info;
        info.state.state = c.state;
        info.state.reasons = c.reasons;
        info.acceptingJobs = c.accepting;
        info.stateMessage = c.message;
        EXPECT_EQ(PrinterStatusLine(info), c.shown) << c.shown;
    }
}
