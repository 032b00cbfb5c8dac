// Reads any bytes as a settings file and takes every value in it the way the
// window takes its placement and numbers. A placement that is accepted must
// have a size and be stored as text that reads back the same.
#include <unistd.h>

#include <QSettings>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/settings/SettingsValues.h"

using namespace cvp::shell;

namespace {

char g_dir[4096];

void RemoveDir() {
    rmdir(g_dir);
}

const std::string& Folder() {
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::snprintf(g_dir, sizeof g_dir, "%s/settings_value_fuzzer.XXXXXX",
                      tmp && *tmp ? tmp : "/tmp");
        if (!mkdtemp(g_dir))
            std::abort();
        std::atexit(RemoveDir);
        return std::string(g_dir);
    }();
    return folder;
}

void Take(const QVariant& value) {
    if (const auto rect = ParsePlacementRect(value.toString())) {
        if (rect->width() <= 0 || rect->height() <= 0 ||
            ParsePlacementRect(PlacementRectText(*rect)) != rect)
            std::abort();
    }
    const int action = PdfViewActionValue(value);
    if (action < 0 || action > 2 || MaxHistoryItemsValue(value) < 0 || MaxLinesValue(value) < 0)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A new name each time: the settings class keeps files it has read.
    static unsigned long serial = 0;
    const std::string path = Folder() + "/" + std::to_string(++serial) + ".ini";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        std::abort();
    }
    {
        QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
        for (const QString& key : settings.allKeys())
            Take(settings.value(key));
    }
    std::remove(path.c_str());
    Take(QVariant(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size))));
    return 0;
}
