// The page decoration in the settings file: every field kept, settings from
// before it had keys of its own, and values of the wrong kind.

#include <QSettings>
#include <fstream>

#include "shell/settings/StoredDecoration.h"
#include "shell/support/WindowTestSupport.h"

namespace cvp::shell::testing {
namespace {

using cvp::pageprinter::TBarColour;
using cvp::pageprinter::THeaderPreset;
using cvp::pageprinter::TLineNumbering;
using cvp::pageprinter::TPageDecoration;

class StoredDecoration : public ::testing::Test {
protected:
    // The file stream is a temporary, so the text is flushed and closed before QSettings opens the
    // file; nullopt comes back when the stored decoration cannot be read.
    std::optional<TPageDecoration> ReadFrom(const std::string& ini) {
        std::ofstream(path) << ini;
        QSettings user(QString::fromStdString(path), QSettings::IniFormat);
        return ReadStoredDecoration(user);
    }

    cvp::test::TempFolder folder;
    // folder is declared before path, so it already exists when path is built from it.
    std::string path = folder.Path() + "/kept.ini";
};

TEST_F(StoredDecoration, EveryFieldComesBack) {
    TPageDecoration d;
    d.header = {U"Ledger | \u00e9t\u00e9", U"&d{%Y-%m-%d}", U"Page &p of &N"};
    d.footer = {U"", U"", U"&q"};
    d.boldHeader = true;
    d.lineNumbers = TLineNumbering::lnEveryFifth;
    d.firstLineNumber = 0;
    d.barLines = 7;
    d.barColour = TBarColour::bcGrey;
    {
        QSettings user(QString::fromStdString(path), QSettings::IniFormat);
        WriteStoredDecoration(user, d);
    }
    QSettings user(QString::fromStdString(path), QSettings::IniFormat);
    EXPECT_EQ(ReadStoredDecoration(user), d);
}

TEST_F(StoredDecoration, OlderSettingsAndWrongKinds) {
    TPageDecoration page;
    ApplyPreset(page, THeaderPreset::hpPage);
    // The older key alone gives the page preset when true and the default decoration when false; a
    // value that is neither makes the read give nullopt.
    EXPECT_EQ(ReadFrom("[PageSetup]\nPageNumbers=true\n"), page);
    EXPECT_EQ(ReadFrom("[PageSetup]\nPageNumbers=false\n"), TPageDecoration{});
    EXPECT_EQ(ReadFrom("[PageSetup]\nPageNumbers=maybe\nMarginTop=1\n"), std::nullopt);
    // The decoration's own keys win over the older one.
    EXPECT_EQ(ReadFrom("[PageSetup]\nPageNumbers=true\nHeaderCentre=Ledger\n")->footer,
              cvp::pageprinter::THeaderLine{});
    const auto wrong = ReadFrom(
        "[PageSetup]\nLineNumbers=Sometimes\nFirstLineNumber=-3\nBarLines=many\n"
        "BarColour=Blue\nHeaderBold=1\n");
    // Each value of the wrong kind falls back to its default; none makes the whole read fail.
    EXPECT_EQ(wrong, TPageDecoration{});
}

}  // namespace
}  // namespace cvp::shell::testing
