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

#include "ScratchFolder.h"
#include "shell/settings/SettingsValues.h"

using namespace cvp::shell;

namespace {

const std::string& Folder() {
    return cvp::fuzz::ScratchFolder("settings_value_fuzzer");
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
