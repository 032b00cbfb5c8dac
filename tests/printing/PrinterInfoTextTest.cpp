// What the print dialog shows of a printer's connection.

#include <gtest/gtest.h>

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

TEST(PrinterInfoText, WhereIsTheUriWithTheLocationInParentheses) {
    TPrinterInfo info;
    info.deviceUri = "ipp://bob:secret@host/printers/q";
    info.location = "Room 3";
    EXPECT_EQ(PrinterWhereText(info), "ipp://host/printers/q(Room 3)");
    info.location.clear();
    EXPECT_EQ(PrinterWhereText(info), "ipp://host/printers/q()");
}
