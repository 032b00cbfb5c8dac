/*
 * Reads and writes a TPageDecoration under PageSetup keys. Reading first asks whether any
 * decoration key is present. If none is, the older PageNumbers flag picks a preset. Otherwise
 * reading starts from a default TPageDecoration and overwrites each field whose stored value reads
 * cleanly. kTextKeys and TextField share one index order, so index i of each names the same header
 * or footer slot.
 */
#include "shell/settings/StoredDecoration.h"

#include <QStringList>
#include <string>

#include "pageprinter/TextUtil.h"

namespace cvp::shell {
namespace {

using cvp::pageprinter::TBarColour;
using cvp::pageprinter::THeaderPreset;
using cvp::pageprinter::TLineNumbering;
using cvp::pageprinter::TPageDecoration;

// The order must match the pointer list in TextField.
constexpr const char* kTextKeys[] = {
    "PageSetup/HeaderLeft", "PageSetup/HeaderCentre", "PageSetup/HeaderRight",
    "PageSetup/FooterLeft", "PageSetup/FooterCentre", "PageSetup/FooterRight",
};
constexpr const char* kOtherKeys[] = {
    "PageSetup/HeaderBold", "PageSetup/LineNumbers", "PageSetup/FirstLineNumber",
    "PageSetup/BarLines",   "PageSetup/BarColour",
};

// index runs from 0 to 5, the range of kTextKeys.
std::u32string* TextField(TPageDecoration& d, int index) {
    std::u32string* fields[] = {&d.header.left, &d.header.centre, &d.header.right,
                                &d.footer.left, &d.footer.centre, &d.footer.right};
    return fields[index];
}

const char* NumberingName(TLineNumbering numbering) {
    switch (numbering) {
        case TLineNumbering::lnOff:
            return "Off";
        case TLineNumbering::lnEveryLine:
            return "EveryLine";
        case TLineNumbering::lnEveryFifth:
            return "EveryFifth";
    }
    // Reached only for a value outside the three enumerators, such as a cast integer.
    return "Off";
}

std::optional<int> Whole(const QSettings& user, const char* key) {
    bool ok = false;
    const int value = user.value(key).toInt(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

}  // namespace

std::optional<TPageDecoration> ReadStoredDecoration(const QSettings& user) {
    // A single key from either list is enough to choose the full read below.
    bool any = false;
    for (const char* key : kTextKeys)
        any = any || user.contains(key);
    for (const char* key : kOtherKeys)
        any = any || user.contains(key);
    TPageDecoration d;
    if (!any) {
        // A missing key reads as empty, which is neither spelling, so the result is nullopt.
        const QString pageNumbers = user.value("PageSetup/PageNumbers").toString();
        if (pageNumbers != "true" && pageNumbers != "false")
            return std::nullopt;
        ApplyPreset(d, pageNumbers == "true" ? THeaderPreset::hpPage : THeaderPreset::hpNone);
        return d;
    }
    for (int i = 0; i < 6; ++i)
        if (user.contains(kTextKeys[i]))
            *TextField(d, i) =
                cvp::pageprinter::Utf8ToU32(user.value(kTextKeys[i]).toString().toStdString());
    // Any text other than "true" leaves the header not bold.
    d.boldHeader = user.value("PageSetup/HeaderBold").toString() == "true";
    const QString numbering = user.value("PageSetup/LineNumbers").toString();
    // Only EveryLine and EveryFifth change the field. "Off" and unknown text keep the default of
    // TPageDecoration.
    for (TLineNumbering each : {TLineNumbering::lnEveryLine, TLineNumbering::lnEveryFifth})
        if (numbering == NumberingName(each))
            d.lineNumbers = each;
    // A negative or non-numeric value keeps the field's default, as does a missing key.
    if (auto first = Whole(user, "PageSetup/FirstLineNumber"); first && *first >= 0)
        d.firstLineNumber = *first;
    if (auto bars = Whole(user, "PageSetup/BarLines"); bars && *bars >= 0)
        d.barLines = *bars;
    // Only "Grey" changes the colour. Any other text keeps the default.
    if (user.value("PageSetup/BarColour").toString() == "Grey")
        d.barColour = TBarColour::bcGrey;
    return d;
}

void WriteStoredDecoration(QSettings& user, const TPageDecoration& decoration) {
    // The copy is taken because TextField needs a non-const decoration.
    TPageDecoration d = decoration;
    // All six texts are written, empty ones included. A later read then takes the full path and
    // restores the empties.
    for (int i = 0; i < 6; ++i)
        user.setValue(kTextKeys[i],
                      QString::fromStdString(cvp::pageprinter::U32ToUtf8(*TextField(d, i))));
    user.setValue("PageSetup/HeaderBold", d.boldHeader);
    user.setValue("PageSetup/LineNumbers", NumberingName(d.lineNumbers));
    user.setValue("PageSetup/FirstLineNumber", d.firstLineNumber);
    user.setValue("PageSetup/BarLines", d.barLines);
    user.setValue("PageSetup/BarColour", d.barColour == TBarColour::bcGrey ? "Grey" : "Green");
}

}  // namespace cvp::shell
