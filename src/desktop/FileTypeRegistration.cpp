/*
 * Registers and removes this program as the handler for file extensions by keeping two files under
 * a data folder: a MIME package listing globs and a desktop entry naming the executable.
 * Registration merges the new glob into our existing package, refuses to overwrite files without
 * our mark, and writes both files through WriteAllOrNone. It refreshes the desktop caches when
 * anything changed and appends the item to the settings file's FileExtension list. Removal deletes
 * only files carrying our mark. RunRegistrationSteps runs the parsed steps in order and collects
 * every failure message instead of stopping at the first.
 */
#include "desktop/FileTypeRegistration.h"

#include <QFile>
#include <QSettings>
#include <QString>
#include <algorithm>

#include "desktop/AllOrNoneWrite.h"
#include "desktop/DesktopCaches.h"
#include "desktop/ExtensionItem.h"
#include "desktop/HandlerDesktopEntry.h"
#include "desktop/MimePackage.h"
#include "desktop/PrivateSettings.h"
#include "support/FileChecks.h"
#include "support/TextFields.h"

namespace cvp::desktop {
namespace {

// Named apart from the package's own com.corvane.cvpreview.desktop.
constexpr char kPackageName[] = "/mime/packages/cvpreview-filetypes.xml";
constexpr char kEntryName[] = "/applications/cvpreview-filetypes.desktop";

// "E;" is appended unless E is already a whole item of the list.
RegistrationFailure RecordFileExtension(const std::string& iniPath, const std::string& extension) {
    // Without a settings file path there is nothing to record, and that is no failure.
    if (iniPath.empty())
        return std::nullopt;
    QSettings ini(QString::fromStdString(iniPath), QSettings::IniFormat);
    const QString item = QString::fromStdString(extension);
    QString list = ini.value("FileExtension").toString();
    // Items are compared whole: with the list "prv2;" the item "prv" is still added, while "prv;x"
    // already holds it.
    if (list.split(';').contains(item))
        return std::nullopt;
    if (!list.isEmpty() && !list.endsWith(';'))
        list += ';';  // a hand-edited list must not swallow the new item
    KeepSettingsPrivate(ini);
    ini.setValue("FileExtension", list + item + ";");
    ini.sync();
    KeepSettingsPrivate(ini);
    if (ini.status() != QSettings::NoError)
        return iniPath + ": the settings file cannot be written";
    return std::nullopt;
}

using OwnMark = bool (*)(std::string_view);

bool IsOwnFile(const std::string& path, OwnMark isOwn) {
    const std::optional<std::string> text = ReadWholeFile(path);
    // A missing or unreadable file never counts as ours.
    return text && isOwn(*text);
}

// Removes the file when it carries our mark; why when it cannot be removed.
RegistrationFailure RemoveOwnFile(const std::string& path, OwnMark isOwn) {
    if (!IsOwnFile(path, isOwn))
        return std::nullopt;
    QFile file(QString::fromStdString(path));
    if (file.remove())
        return std::nullopt;
    return path + ": " + file.errorString().toStdString();
}

// Somebody else's file where ours belongs is left alone, and said.
std::string NotOurs(const std::string& path) {
    return path + ": not written by this program; left as it is";
}

}  // namespace

RegistrationFailure RegisterFileType(const RegistrationPlaces& places,
                                     const std::string& executablePath,
                                     const std::string& extension) {
    const std::string item = NormaliseExtension(extension);
    const std::string glob = ExtensionGlob(item);
    // An item that names no extension ("*", ".<") is passed over.
    if (glob.empty())
        return std::nullopt;
    // This check comes after the glob check, so an unusable item succeeds even when there is no
    // data folder.
    if (places.dataFolder.empty())
        return std::string("no data folder: neither XDG_DATA_HOME nor HOME is set");
    const std::string packagePath = places.dataFolder + kPackageName;
    const std::string entryPath = places.dataFolder + kEntryName;

    std::vector<std::string> globs;
    // The globs already in our package are kept and the new one is added, so registering .a and
    // then .b leaves both in one package.
    if (const std::optional<std::string> old = ReadWholeFile(packagePath)) {
        // Somebody else's file of that name is not ours to replace.
        if (!IsOwnMimePackage(*old))
            return NotOurs(packagePath);
        auto oldGlobs = MimePackageGlobs(*old);
        if (!oldGlobs)
            return NotOurs(packagePath);
        globs = std::move(*oldGlobs);
    } else if (QFile::exists(QString::fromStdString(packagePath))) {
        return packagePath + ": cannot be read";
    }
    if (std::find(globs.begin(), globs.end(), glob) == globs.end())
        globs.push_back(glob);

    const std::optional<std::string> entry = HandlerDesktopEntryText(executablePath);
    if (!entry)
        return executablePath + ": this program's path cannot be written into a desktop entry";
    // The entry counts as someone else's when it exists but lacks our mark, or exists but cannot
    // be read.
    if (const std::optional<std::string> old = ReadWholeFile(entryPath);
        old ? !IsOwnDesktopEntry(*old) : QFile::exists(QString::fromStdString(entryPath)))
        return NotOurs(entryPath);

    std::string failure;
    const std::optional<bool> changed =
        WriteAllOrNone({{packagePath, MimePackageText(globs)}, {entryPath, *entry}}, &failure);
    if (!changed)
        return failure;
    // The caches follow the files at once, whatever happens to the settings.
    if (*changed)
        RefreshDesktopCaches(places.dataFolder);
    // The normalised item, such as .prv, goes into the settings list, not the glob.
    if (!cvp::support::IsBlank(item))
        return RecordFileExtension(places.iniPath, item);
    return std::nullopt;
}

RegistrationFailure UnregisterFileTypes(const RegistrationPlaces& places) {
    if (places.dataFolder.empty())
        return std::nullopt;  // nothing can have been registered there
    const std::string packagePath = places.dataFolder + kPackageName;
    const std::string entryPath = places.dataFolder + kEntryName;
    // When neither file is ours there is nothing to remove, and the caches are not refreshed.
    if (!IsOwnFile(packagePath, IsOwnMimePackage) && !IsOwnFile(entryPath, IsOwnDesktopEntry))
        return std::nullopt;
    // The package is removed first; if that fails, the entry stays in place.
    if (auto failure = RemoveOwnFile(packagePath, IsOwnMimePackage))
        return failure;
    if (auto failure = RemoveOwnFile(entryPath, IsOwnDesktopEntry))
        return failure;
    RefreshDesktopCaches(places.dataFolder);
    return std::nullopt;
}

RegistrationFailure RegisterFileType(bool machineWide, const std::string& extension) {
    const std::string exe = cvp::support::ExecutablePath();
    // Without its own path the program cannot name itself in the desktop entry.
    if (exe.empty())
        return std::string("the program's own path cannot be found");
    return RegisterFileType(machineWide ? MachinePlaces(exe, cvp::support::ProcessEnv)
                                        : UserPlaces(cvp::support::ProcessEnv),
                            exe, extension);
}

std::vector<std::string> UnregisterFileTypes() {
    // Each scope on its own: a machine scope this user may not change does
    // not keep the user's own registration in place.
    std::vector<std::string> failures;
    // Failures from the two scopes are collected in this order, machine first.
    for (const RegistrationPlaces& places :
         {MachinePlaces(cvp::support::ExecutablePath(), cvp::support::ProcessEnv),
          UserPlaces(cvp::support::ProcessEnv)})
        if (auto failure = UnregisterFileTypes(places))
            failures.push_back(std::move(*failure));
    return failures;
}

std::vector<std::string> RunRegistrationSteps(const std::vector<RegistrationStep>& steps) {
    std::vector<std::string> failures;
    for (const RegistrationStep& step : steps) {
        // A remove-all step undoes both scopes; every other kind registers, machine-wide only for
        // rkMachine.
        if (step.kind == rkRemoveAll) {
            for (std::string& failure : UnregisterFileTypes())
                failures.push_back(std::move(failure));
        } else if (auto failure = RegisterFileType(step.kind == rkMachine, step.extension)) {
            failures.push_back(std::move(*failure));
        }
    }
    return failures;
}

}  // namespace cvp::desktop
