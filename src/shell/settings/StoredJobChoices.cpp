/*
 * Maps TJobChoices onto keys for each queue, and back. Reading passes each field through a check:
 * Listed for named choices, Flag for yes/no choices, and a list lookup for NumberUp. Any of these
 * gives an empty or unset value for anything unknown. Writing removes the key of each empty or
 * unset field, so the file holds only the choices made, and a later read gives them back.
 */
#include "shell/settings/StoredJobChoices.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

namespace cvp::shell {

using cvp::printing::TJobChoices;

namespace {

// An instance ("queue/instance") must not open a settings group of its
// own; no queue name holds '#'.
QString Key(const QString& queue, const char* name) {
    // "office/2" becomes "Print/office#2/Sides", one group level instead of two.
    QString group = queue;
    group.replace('/', '#');
    return "Print/" + group + "/" + name;
}

template <class List>
std::string Listed(const QSettings& user, const QString& key, const List& list) {
    // A missing key reads as empty text. Stored text is kept only when it equals one of the list's
    // entries exactly; otherwise the result is empty, the open choice.
    const std::string value = user.value(key).toString().toStdString();
    const bool known = std::any_of(std::begin(list), std::end(list),
                                   [&](const char* item) { return value == item; });
    return known ? value : std::string();
}

std::optional<bool> Flag(const QSettings& user, const QString& key) {
    const QString text = user.value(key).toString();
    if (text == "true" || text == "false")
        return text == "true";
    return std::nullopt;
}

void Put(QSettings& user, const QString& key, const std::string& value) {
    // An empty value removes the key instead of storing "".
    if (value.empty())
        user.remove(key);
    else
        user.setValue(key, QString::fromStdString(value));
}

void Put(QSettings& user, const QString& key, const std::optional<bool>& value) {
    // QSettings stores a bool as "true" or "false", the only spellings Flag reads back.
    if (value)
        user.setValue(key, *value);
    else
        user.remove(key);
}

}  // namespace

TJobChoices ReadStoredJobChoices(const QSettings& user, const QString& queue) {
    TJobChoices c;
    c.sides = Listed(user, Key(queue, "Sides"), cvp::printing::kSidesChoices);
    bool ok = false;
    const int numberUp = user.value(Key(queue, "NumberUp")).toInt(&ok);
    // Only a value found in kNumberUpChoices is taken. Anything else leaves numberUp as
    // TJobChoices sets it.
    if (ok && std::find(std::begin(cvp::printing::kNumberUpChoices),
                        std::end(cvp::printing::kNumberUpChoices),
                        numberUp) != std::end(cvp::printing::kNumberUpChoices))
        c.numberUp = numberUp;
    c.numberUpLayout = Listed(user, Key(queue, "NumberUpLayout"), cvp::printing::kNumberUpLayouts);
    c.pageSet = Listed(user, Key(queue, "PageSet"), cvp::printing::kPageSets);
    c.reverse = Flag(user, Key(queue, "Reverse"));
    c.pageBorders = Flag(user, Key(queue, "PageBorders"));
    // Media source and type are taken as stored, with no list to check them against.
    c.mediaSource = user.value(Key(queue, "MediaSource")).toString().toStdString();
    c.mediaType = user.value(Key(queue, "MediaType")).toString().toStdString();
    c.printQuality = Listed(user, Key(queue, "PrintQuality"), cvp::printing::kPrintQualities);
    c.colorMode = Listed(user, Key(queue, "ColorMode"), cvp::printing::kColorModes);
    return c;
}

void WriteStoredJobChoices(QSettings& user, const QString& queue, const TJobChoices& c) {
    Put(user, Key(queue, "Sides"), c.sides);
    // A numberUp of 0 or less becomes "", and Put then removes the key.
    Put(user, Key(queue, "NumberUp"), c.numberUp > 0 ? std::to_string(c.numberUp) : "");
    Put(user, Key(queue, "NumberUpLayout"), c.numberUpLayout);
    Put(user, Key(queue, "PageSet"), c.pageSet);
    Put(user, Key(queue, "Reverse"), c.reverse);
    Put(user, Key(queue, "PageBorders"), c.pageBorders);
    Put(user, Key(queue, "MediaSource"), c.mediaSource);
    Put(user, Key(queue, "MediaType"), c.mediaType);
    Put(user, Key(queue, "PrintQuality"), c.printQuality);
    Put(user, Key(queue, "ColorMode"), c.colorMode);
}

}  // namespace cvp::shell
