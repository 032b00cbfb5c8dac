// Widgets need an application object before the first test runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

int main(int argc, char** argv) {
    // Test discovery runs the executable outside ctest, where no display may exist.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // The windows lay out on the fallback page, whatever printers this
    // machine has: the print system they ask is one that is not there.
    setenv("CUPS_SERVER", "/nonexistent/cvp-shell-tests/cups.sock", 1);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
