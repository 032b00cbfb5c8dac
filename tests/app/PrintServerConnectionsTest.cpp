// How often a layout run reaches for the print server, counted by strace on
// the real program: the printer is looked up once per run, not once for
// every measurement of the page.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "helpers/CupsTestServer.h"
#include "helpers/Judges.h"
#include "helpers/RunProgram.h"

using cvp::test::CupsTestServer;
using cvp::test::HaveTool;
using cvp::test::ReadFile;
using cvp::test::RunProgram;
using cvp::test::TempFolder;

namespace {

struct TracedRun {
    cvp::test::ProgramResult result;
    int connects = 0;  // connect() calls to the server's socket
};

// Runs cvpreview under strace with CUPS_SERVER at the socket. A sanitized
// build's leak checker cannot work under ptrace; other tests look for leaks.
TracedRun RunTraced(const TempFolder& tmp, const std::string& socket,
                    const std::vector<std::string>& args) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::vector<std::string> argv = {
        "env",
        "CUPS_SERVER=" + socket,
        std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "detect_leaks=0",
        "strace",
        "-f",
        "-qq",
        "-e",
        "trace=connect",
        "-o",
        tmp.File("trace"),
        CVP_EXE_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    TracedRun run;
    run.result = RunProgram(argv);
    std::istringstream trace(ReadFile(tmp.File("trace")));
    std::string line;
    while (std::getline(trace, line))
        if (line.find("connect(") != std::string::npos &&
            line.find("\"" + socket + "\"") != std::string::npos)
            ++run.connects;
    return run;
}

// A few lines with a form feed, so that the run measures several pages.
std::string SmallReport() {
    std::string text;
    for (int i = 1; i <= 30; ++i)
        text += (i == 15 ? "\f" : "") + std::string("Ledger line ") + std::to_string(i) + "\n";
    return text;
}

std::string SkipReason() {
    if (!HaveTool("strace"))
        return "strace is not installed";
    TempFolder tmp;
    auto probe = RunProgram({"strace", "-qq", "-e", "trace=connect", "-o", tmp.File("t"), "true"});
    if (probe.exitCode != 0)
        return "strace cannot trace here: " + probe.err;
    return "";
}

void ExpectFewConnections(const std::string& socket, int most) {
    TempFolder tmp;
    std::string report = tmp.Write("report.txt", SmallReport());
    const std::vector<std::vector<std::string>> commands = {
        {"--text", tmp.File("out.txt"), report},
        {"--pdf", tmp.File("out.pdf"), report},
        {"--text", tmp.File("out.txt"), "--size", "auto", "--page-numbers", report},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command[0] + " " + command[command.size() - 2]);
        TracedRun run = RunTraced(tmp, socket, command);
        ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
        EXPECT_GE(run.connects, 1) << "the run asks the print server at least once";
        EXPECT_LE(run.connects, most);
    }
}

}  // namespace

TEST(PrintServerConnections, NoServerIsAskedOnlyOnceOrTwice) {
    if (std::string why = SkipReason(); !why.empty())
        CVP_MISSING_JUDGE() << why;
    TempFolder dir;
    // The printer list and the default printer: one attempt each.
    ExpectFewConnections(dir.File("cups.sock"), 2);
}

TEST(PrintServerConnections, AnsweringServerIsAskedPerSelectionNotPerMeasurement) {
    if (std::string why = SkipReason(); !why.empty())
        CVP_MISSING_JUDGE() << why;
    if (std::string why = CupsTestServer::UnavailableReason(); !why.empty())
        CVP_MISSING_JUDGE() << why;
    CupsTestServer server;
    ASSERT_TRUE(server.Start()) << server.Error();
    // The list, the default and the default printer's settings.
    ExpectFewConnections(server.SocketPath(), 3);
}
