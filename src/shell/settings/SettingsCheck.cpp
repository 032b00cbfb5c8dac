/*
 * Checks stored settings against a table of rules. A rule names one key, or a family of keys by a
 * prefix ending in "(". UnusableSettings walks every key in the user file, finds its rule with
 * RuleFor, and collects the keys whose text fails that rule's check. Keys with no rule are never
 * reported. WholeFrom and OneOf build their checks as closures that capture their bounds or names.
 */
#include "shell/settings/SettingsCheck.h"

#include <functional>
#include <limits>
#include <vector>

#include "pageprinter/PreviewGeometry.h"
#include "shell/settings/SettingsValues.h"

namespace cvp::shell {

namespace {

using Check = std::function<bool(const QString&)>;

bool Flag(const QString& text) {
    // Only the exact lowercase spellings pass, so "True" or "1" fail.
    return text == "true" || text == "false";
}

Check WholeFrom(int low, int high = std::numeric_limits<int>::max()) {
    return [low, high](const QString& text) {
        bool ok = false;
        // Surrounding blanks are allowed, so " 12 " passes WholeFrom(1). "12.5", or a number
        // beyond int range, fails toInt.
        const int value = text.trimmed().toInt(&ok);
        return ok && value >= low && value <= high;
    };
}

bool Margin(const QString& text) {
    bool ok = false;
    // A NaN compares false with 0 and so fails.
    const double value = text.trimmed().toDouble(&ok);
    return ok && value >= 0;
}

Check OneOf(QStringList names) {
    return [names = std::move(names)](const QString& text) { return names.contains(text); };
}

bool Zoom(const QString& text) {
    const auto choice = cvp::pageprinter::ParseZoomText(text.toStdString());
    // The text passes when ParseZoomText yields either a percentage or a fit choice. Text giving
    // neither fails.
    return choice.percent || choice.fit != cvp::pageprinter::TZoomFit::zfNone;
}

bool FontSize(const QString& text) {
    return text == "Auto" || WholeFrom(1)(text);
}

bool Borders(const QString& text) {
    // Any mix of the letters t, b, l and r passes, repeats such as "tt" included. An empty text
    // passes too.
    for (const QChar c : text)
        if (!QStringLiteral("tblr").contains(c))
            return false;
    return true;
}

bool Placement(const QString& text) {
    // What is stored for a minimised or maximised window.
    return text == "-1,-1,-1,-1" || ParsePlacementRect(text).has_value();
}

struct Rule {
    const char* key;  // a key, or the start of a family of keys ending in "("
    Check check;
};

const std::vector<Rule>& Rules() {
    // The table and its closures are built once, on the first call.
    static const std::vector<Rule> rules = {
        {"MainForm/ShowCmd", WholeFrom(0)},
        {"MainForm/NormPos", Placement},
        {"MainForm/NormPos(", Placement},
        {"MainForm/MinMaxPos", Placement},
        {"MainForm/MinMaxPos(", Placement},
        {"MainForm/dxFontSize_Text", FontSize},
        {"MainForm/dxZoom_Text", Zoom},
        {"MainForm/dxPDFzoom_Value", WholeFrom(1)},
        {"MainForm/SheetView", Flag},
        {"MainForm/ReloadOnChange", Flag},
        {"PageSetup/MarginTop", Margin},
        {"PageSetup/MarginBottom", Margin},
        {"PageSetup/MarginLeft", Margin},
        {"PageSetup/MarginRight", Margin},
        {"PageSetup/Borders", Borders},
        {"PageSetup/PageNumbers", Flag},
        {"PageSetup/HeaderBold", Flag},
        {"PageSetup/LineNumbers", OneOf({"Off", "EveryLine", "EveryFifth"})},
        {"PageSetup/FirstLineNumber", WholeFrom(0)},
        {"PageSetup/BarLines", WholeFrom(0)},
        {"PageSetup/BarColour", OneOf({"Grey", "Green"})},
        {"PageSetup/LongLines", OneOf({"Cut", "Wrap"})},
        {"PageSetup/MinFontSize", WholeFrom(1, 72)},
        {"PageSetup/RawControlCharacters", Flag},
        {"PageSetup/KeepBlankPages", Flag},
        {"Settings/PDFViewAction", WholeFrom(0, 2)},
        {"Settings/MaxHistoryItems", WholeFrom(0)},
    };
    return rules;
}

const Rule* RuleFor(const QString& key) {
    for (const Rule& rule : Rules()) {
        const QString name = QString::fromLatin1(rule.key);
        // A family name such as "MainForm/NormPos(" matches "MainForm/NormPos(2)", while plain
        // "MainForm/NormPos" matches only itself. The first matching rule wins.
        if (name.endsWith('(') ? key.startsWith(name) : key == name)
            return &rule;
    }
    return nullptr;
}

}  // namespace

QStringList UnusableSettings(const QSettings& user) {
    QStringList unusable;
    for (const QString& key : user.allKeys()) {
        const Rule* rule = RuleFor(key);
        if (rule == nullptr)
            continue;
        // The value is always there, since the key comes from allKeys.
        const QVariant value = user.value(key);
        // A value the file cannot hold as text (a list, say) is of the wrong kind too.
        if (!value.canConvert<QString>() || value.typeId() == QMetaType::QStringList ||
            !rule->check(value.toString()))
            unusable.append(key);
    }
    return unusable;
}

QString UnusableSettingsNotice(const QStringList& keys) {
    if (keys.isEmpty())
        return {};
    // The keys are joined with ", " after the fixed text, for example "...defaults:
    // PageSetup/Borders, MainForm/ShowCmd".
    return QString("Settings that could not be used were reset to their defaults: %1")
        .arg(keys.join(", "));
}

}  // namespace cvp::shell
