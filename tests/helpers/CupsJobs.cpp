/*
 * Reads back what the private CUPS scheduler did with jobs. lpstat lists job lines, the spool
 * folder holds each job's first document file, and ipptool fetches a job's attributes. Every
 * command goes through CupsTestServer::Run, which points CUPS_SERVER at that server's socket.
 */
#include "helpers/CupsJobs.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

namespace cvp::test {

// Blank lines are dropped; if lpstat cannot be run, output stays empty and no lines come back.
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

std::string LastJobDocument(const CupsTestServer& server) {
    // d<job id, five digits or more>-001: the first document of each job.
    std::string newest;
    long newestId = -1;
    std::error_code ec;
    // The error_code makes a missing spool folder give no entries instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(server.Dir() + "/spool", ec)) {
        const std::string name = entry.path().filename().string();
        // A name shorter than 7 has fewer than two digits between 'd' and "-001", and is skipped.
        if (name.size() < 7 || name[0] != 'd' || name.compare(name.size() - 4, 4, "-001") != 0)
            continue;
        const std::string digits = name.substr(1, name.size() - 5);
        if (digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // Compared as numbers: d00012-001 gives 12 and beats d00009-001 whatever the listing
        // order.
        const long id = std::stol(digits);
        if (id > newestId) {
            newestId = id;
            newest = entry.path().string();
        }
    }
    return newest;
}

int LastJobId(const CupsTestServer& server) {
    // "Office_A4-12   root   1024   date": the id follows the last '-' of the first word.
    int newest = 0;
    for (const std::string& line : CupsJobLines(server, "all")) {
        // Only the first word counts; rfind lets a queue name with its own dash still yield the
        // trailing number.
        std::string word = line.substr(0, line.find(' '));
        size_t dash = word.rfind('-');
        if (dash == std::string::npos)
            continue;
        const std::string digits = word.substr(dash + 1);
        if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos)
            newest = std::max(newest, std::stoi(digits));
    }
    return newest;
}

std::map<std::string, std::string> JobAttributes(const CupsTestServer& server, int jobId) {
    // ipptool reaches a Unix socket through its path, escaped, as the host.
    std::string host;
    // "/tmp/x/cups.sock" becomes "%2Ftmp%2Fx%2Fcups.sock".
    for (char c : server.SocketPath()) {
        if (c == '/')
            host += "%2F";
        else
            host += c;
    }
    std::string output;
    // Only a failure to run ipptool gives an empty map; a nonzero exit still has its output
    // parsed.
    if (server.Run({"ipptool", "-tv", "ipp://" + host + "/jobs/" + std::to_string(jobId),
                    "get-job-attributes.test"},
                   &output) < 0)
        return {};
    // "        sides (keyword) = two-sided-long-edge"
    std::map<std::string, std::string> attributes;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        size_t open = line.find(" (");
        size_t equals = line.find(") = ");
        if (open == std::string::npos || equals == std::string::npos || equals < open)
            continue;
        // The name runs from the first non-space to " (", the value from after ") = " to the line
        // end; a repeated name keeps its last value.
        size_t start = line.find_first_not_of(' ');
        attributes[line.substr(start, open - start)] = line.substr(equals + 4);
    }
    return attributes;
}

bool WaitUntilJobsDone(const CupsTestServer& server, int seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // Polls every 100 ms; false once the deadline passes with jobs still listed.
    while (std::chrono::steady_clock::now() < deadline) {
        if (CupsJobLines(server, "not-completed").empty())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

}  // namespace cvp::test
