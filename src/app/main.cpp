// The program itself links no more than the C++ runtime, so that it starts
// at once; what an action needs comes with the module it loads.

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "app/ModuleLoader.h"

int main(int argc, char** argv) {
    // Dates in headers read as the user reads them; numbers keep the C
    // locale's form, which the files written depend on.
    std::setlocale(LC_TIME, "");
    // The version is read back from this file: no module needed.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
        return cvp::app::PrintVersion();
    return cvp::app::RunModule("libcvpreview-cli.so", "cvp_cli_main", argv[0],
                               std::vector<std::string>(argv + 1, argv + argc));
}
