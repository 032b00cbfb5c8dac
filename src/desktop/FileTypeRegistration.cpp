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

// Named apart from the package's own cvpreview.desktop.
constexpr char kPackageName[] = "/mime/packages/cvpreview-filetypes.xml";
constexpr char kEntryName[] = "/applications/cvpreview-filetypes.desktop";

// "E;" is appended unless E is already a whole item of the list.
bool RecordFileExtension(const std::string& iniPath, const std::string& extension) {
    if (iniPath.empty())
        return false;
    QSettings ini(QString::fromStdString(iniPath), QSettings::IniFormat);
    const QString item = QString::fromStdString(extension);
    QString list = ini.value("FileExtension").toString();
    if (list.split(';').contains(item))
        return true;
    if (!list.isEmpty() && !list.endsWith(';'))
        list += ';';  // a hand-edited list must not swallow the new item
    KeepSettingsPrivate(ini);
    ini.setValue("FileExtension", list + item + ";");
    ini.sync();
    KeepSettingsPrivate(ini);
    return ini.status() == QSettings::NoError;
}

using OwnMark = bool (*)(std::string_view);

bool IsOwnFile(const std::string& path, OwnMark isOwn) {
    const std::optional<std::string> text = ReadWholeFile(path);
    return text && isOwn(*text);
}

// Removes the file when it carries our mark; false when it cannot be removed.
bool RemoveOwnFile(const std::string& path, OwnMark isOwn) {
    return !IsOwnFile(path, isOwn) || QFile::remove(QString::fromStdString(path));
}

}  // namespace

void RegisterFileType(const RegistrationPlaces& places, const std::string& executablePath,
                      const std::string& extension) {
    const std::string item = NormaliseExtension(extension);
    const std::string glob = ExtensionGlob(item);
    if (glob.empty() || places.dataFolder.empty())
        return;
    const std::string packagePath = places.dataFolder + kPackageName;
    const std::string entryPath = places.dataFolder + kEntryName;

    std::vector<std::string> globs;
    if (const std::optional<std::string> old = ReadWholeFile(packagePath)) {
        // Somebody else's file of that name is not ours to replace.
        if (!IsOwnMimePackage(*old))
            return;
        auto oldGlobs = MimePackageGlobs(*old);
        if (!oldGlobs)
            return;
        globs = std::move(*oldGlobs);
    } else if (QFile::exists(QString::fromStdString(packagePath))) {
        return;
    }
    if (std::find(globs.begin(), globs.end(), glob) == globs.end())
        globs.push_back(glob);

    const std::optional<std::string> entry = HandlerDesktopEntryText(executablePath);
    if (!entry)
        return;
    if (const std::optional<std::string> old = ReadWholeFile(entryPath);
        old ? !IsOwnDesktopEntry(*old) : QFile::exists(QString::fromStdString(entryPath)))
        return;

    const std::optional<bool> changed =
        WriteAllOrNone({{packagePath, MimePackageText(globs)}, {entryPath, *entry}});
    if (!changed)
        return;
    // The caches follow the files at once, whatever happens to the settings.
    if (*changed)
        RefreshDesktopCaches(places.dataFolder);
    if (!cvp::support::IsBlank(item))
        RecordFileExtension(places.iniPath, item);
}

void UnregisterFileTypes(const RegistrationPlaces& places) {
    if (places.dataFolder.empty())
        return;
    const std::string packagePath = places.dataFolder + kPackageName;
    const std::string entryPath = places.dataFolder + kEntryName;
    if (!IsOwnFile(packagePath, IsOwnMimePackage) && !IsOwnFile(entryPath, IsOwnDesktopEntry))
        return;
    if (!RemoveOwnFile(packagePath, IsOwnMimePackage) ||
        !RemoveOwnFile(entryPath, IsOwnDesktopEntry))
        return;
    RefreshDesktopCaches(places.dataFolder);
}

void RegisterFileType(bool machineWide, const std::string& extension) {
    const std::string exe = cvp::support::ExecutablePath();
    if (exe.empty())
        return;
    RegisterFileType(machineWide ? MachinePlaces(exe, cvp::support::ProcessEnv)
                                 : UserPlaces(cvp::support::ProcessEnv),
                     exe, extension);
}

void UnregisterFileTypes() {
    // Each scope on its own: a machine scope this user may not change does
    // not keep the user's own registration in place.
    UnregisterFileTypes(MachinePlaces(cvp::support::ExecutablePath(), cvp::support::ProcessEnv));
    UnregisterFileTypes(UserPlaces(cvp::support::ProcessEnv));
}

void RunRegistrationSteps(const std::vector<RegistrationStep>& steps) {
    for (const RegistrationStep& step : steps) {
        switch (step.kind) {
            case rkMachine:
                RegisterFileType(true, step.extension);
                break;
            case rkUser:
                RegisterFileType(false, step.extension);
                break;
            case rkRemoveAll:
                UnregisterFileTypes();
                break;
        }
    }
}

}  // namespace cvp::desktop
