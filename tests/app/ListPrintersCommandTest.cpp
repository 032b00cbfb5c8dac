#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "helpers/CupsTestServer.h"

using cvp::test::CupsTestServer;

namespace {

// Runs the program with the given CUPS server; returns standard output and exit status.
std::pair<std::string, int> ListPrinters(const std::string& server) {
    std::string command =
        "CUPS_SERVER='" + server + "' '" + std::string(CVP_EXE_PATH) + "' --list-printers";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        return {"", -1};
    }
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, got);
    }
    int status = ::pclose(pipe);
    return {output, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

}  // namespace

TEST(ListPrintersCommand, NoServerMeansNoPrinters) {
    char dir[] = "/tmp/cvp-nocups-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    auto [output, status] = ListPrinters(std::string(dir) + "/cups.sock");
    rmdir(dir);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(output, "no printers\n");
}

TEST(ListPrintersCommand, ListsEachQueueWithItsPageAndMarksTheDefault) {
    if (std::string why = CupsTestServer::UnavailableReason(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    CupsTestServer server;
    ASSERT_TRUE(server.Start()) << server.Error();
    auto [output, status] = ListPrinters(server.SocketPath());
    EXPECT_EQ(status, 0);
    // The generic PDF printer: 600 dpi, margins of 18 pt left and 36 pt top.
    EXPECT_EQ(output,
              "  Home_Letter: 612.0 x 792.0 pt, 600 x 600 dpi, offsets 150, 300 px\n"
              "* Office_A4: 595.0 x 842.0 pt, 600 x 600 dpi, offsets 150, 300 px\n");

    ASSERT_TRUE(server.DeleteQueue("Office_A4")) << server.Error();
    ASSERT_TRUE(server.DeleteQueue("Home_Letter")) << server.Error();
    std::tie(output, status) = ListPrinters(server.SocketPath());
    EXPECT_EQ(status, 0);
    EXPECT_EQ(output, "no printers\n");
}
