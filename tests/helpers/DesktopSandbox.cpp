/*
 * Gives each test a throwaway desktop: a TempFolder root holding a home and XDG folders, plus a
 * Run that starts programs through env. Run removes the display variables and points the XDG
 * variables into that root. FileType and DefaultHandler ask xdg-mime through Run and keep the
 * first line it prints. InstallInto and IniFileExtension stand apart: one installs the build into
 * a prefix, the other reads a key back from an INI file.
 */
#include "helpers/DesktopSandbox.h"

#include <filesystem>
#include <sstream>

namespace cvp::test {
namespace {

// Without a newline, find gives npos and the whole text comes back; "text/plain\n" gives
// "text/plain".
std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

}  // namespace

// root_ is declared before data_, config_ and etc_, so it exists when their paths are taken from
// it.
DesktopSandbox::DesktopSandbox()
    : data_(root_.File("data")), config_(root_.File("config")), etc_(root_.File("etc-xdg")) {
    for (const char* name : {"home", "data", "config", "etc-xdg", "system-data"})
        std::filesystem::create_directories(root_.File(name));
}

ProgramResult DesktopSandbox::Run(const std::vector<std::string>& argv) const {
    // Unsetting DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM and XDG_CURRENT_DESKTOP keeps the child
    // away from the real session; etc_ comes first in the config list, ahead of etc-other, which
    // is never created.
    std::vector<std::string> all = {"env",
                                    "-u",
                                    "DISPLAY",
                                    "-u",
                                    "WAYLAND_DISPLAY",
                                    "-u",
                                    "QT_QPA_PLATFORM",
                                    "-u",
                                    "XDG_CURRENT_DESKTOP",
                                    "HOME=" + root_.File("home"),
                                    "XDG_DATA_HOME=" + data_,
                                    "XDG_CONFIG_HOME=" + config_,
                                    "XDG_CONFIG_DIRS=" + etc_ + ":" + root_.File("etc-other"),
                                    "XDG_DATA_DIRS=" + root_.File("system-data")};
    all.insert(all.end(), argv.begin(), argv.end());
    return RunProgram(all);
}

std::string DesktopSandbox::FileType(const std::string& path) const {
    return FirstLine(Run({"xdg-mime", "query", "filetype", path}).out);
}

std::string DesktopSandbox::DefaultHandler(const std::string& mimeType) const {
    return FirstLine(Run({"xdg-mime", "query", "default", mimeType}).out);
}

bool InstallInto(const std::string& prefix, std::string* log) {
    const ProgramResult run =
        RunProgram({CVP_CMAKE_COMMAND, "--install", CVP_BUILD_DIR, "--prefix", prefix});
    *log = run.out + run.err;
    return run.exitCode == 0;
}

std::string IniFileExtension(const std::string& iniPath) {
    std::istringstream in(ReadFile(iniPath));
    std::string line;
    const std::string key = "FileExtension=";
    while (std::getline(in, line)) {
        // rfind from position 0 is a prefix test, and the first FileExtension line wins, so
        // FileExtension="pdf;ps" gives pdf;ps.
        if (line.rfind(key, 0) != 0)
            continue;
        std::string value = line.substr(key.size());
        // A value with ";" is written in quotes.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

}  // namespace cvp::test
