#include "helpers/CupsJobs.h"

#include <chrono>
#include <sstream>
#include <thread>

namespace cvp::test {

std::vector<std::string> CupsJobLines(const CupsTestServer& server, const std::string& which) {
    std::string output;
    server.Run({"lpstat", "-W", which, "-o"}, &output);
    std::vector<std::string> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

bool WaitUntilJobsDone(const CupsTestServer& server, int seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (CupsJobLines(server, "not-completed").empty())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

}  // namespace cvp::test
