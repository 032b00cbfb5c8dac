// Reads any bytes as a settings file and takes the page decoration and every
// queue's job choices kept in it. What was read, written to a new file, must
// read back the same.
#include <unistd.h>

#include <QSettings>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ScratchFolder.h"
#include "shell/settings/StoredDecoration.h"
#include "shell/settings/StoredJobChoices.h"

using namespace cvp::shell;

namespace {

const std::string& Folder() {
    return cvp::fuzz::ScratchFolder("stored_settings_fuzzer");
}

// A new name each time: the settings class keeps files it has read.
std::string NewPath() {
    static unsigned long serial = 0;
    return Folder() + "/" + std::to_string(++serial) + ".ini";
}

void RoundTrip(const QSettings& read) {
    const std::string path = NewPath();
    QStringList queues = {QStringLiteral("Office"), QStringLiteral("Office/duplex")};
    {
        QSettings& user = const_cast<QSettings&>(read);
        user.beginGroup(QStringLiteral("Print"));
        queues += user.childGroups();
        user.endGroup();
    }
    const auto decoration = ReadStoredDecoration(read);
    {
        QSettings written(QString::fromStdString(path), QSettings::IniFormat);
        if (decoration)
            WriteStoredDecoration(written, *decoration);
        for (const QString& queue : queues)
            WriteStoredJobChoices(written, queue, ReadStoredJobChoices(read, queue));
        written.sync();
    }
    {
        QSettings again(QString::fromStdString(path), QSettings::IniFormat);
        if (ReadStoredDecoration(again) != decoration)
            std::abort();
        for (const QString& queue : queues)
            if (ReadStoredJobChoices(again, queue) != ReadStoredJobChoices(read, queue))
                std::abort();
    }
    std::remove(path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = NewPath();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        std::abort();
    }
    {
        QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
        RoundTrip(settings);
    }
    std::remove(path.c_str());
    return 0;
}
