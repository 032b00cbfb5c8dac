// Widgets need an application object before the first test runs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    // Test discovery runs the executable outside ctest, where no display may exist.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // The window fits itself into its screen: the offscreen one is made as
    // large as the smallest screen the window is designed for (1024 x 768),
    // not the plugin's 800 x 600.
    std::filesystem::path screens;
    if (std::string(std::getenv("QT_QPA_PLATFORM")) == "offscreen") {
        screens = std::filesystem::temp_directory_path() /
                  ("cvp-offscreen-" + std::to_string(::getpid()) + ".json");
        std::ofstream(screens) << R"({"screens": [{"name": "offscreen", "x": 0, "y": 0, )"
                               << R"("width": 1024, "height": 768, "logicalDpi": 96}]})";
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens.string()).c_str(), 1);
    }
    // The windows lay out on the fallback page, whatever printers this
    // machine has: the print system they ask is one that is not there.
    setenv("CUPS_SERVER", "/nonexistent/cvp-shell-tests/cups.sock", 1);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (!screens.empty()) {
        std::error_code ignored;
        std::filesystem::remove(screens, ignored);
    }
    return result;
}
