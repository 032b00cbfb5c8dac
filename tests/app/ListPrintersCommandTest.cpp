/*
 * Tests `--list-printers` by running the program through a shell with `CUPS_SERVER` pointed at a
 * socket, and comparing its standard output and exit status. With no server behind the socket, the
 * listing is the single line "no printers". Against a `CupsTestServer`, each queue appears with
 * its page size, resolution and offsets, followed by the choices a job may make, and the default
 * queue is marked with "*". Each server test must call `Start` before it uses `SocketPath`, `Run`
 * or `DeleteQueue`.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "helpers/CupsTestServer.h"
#include "helpers/Judges.h"

using cvp::test::CupsTestServer;

namespace {

// Runs the program with the given CUPS server; returns standard output and exit status.
std::pair<std::string, int> ListPrinters(const std::string& server) {
    // The server path and the executable are wrapped in single quotes so that each reaches the
    // shell as one word.
    std::string command =
        "CUPS_SERVER='" + server + "' '" + std::string(CVP_EXE_PATH) + "' --list-printers";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        return {"", -1};
    }
    // `fread` returns 0 at end of output or on error, so the loop stops either way, and only the
    // bytes actually read are appended.
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, got);
    }
    // `pclose` gives the wait status: a child killed by a signal has no exit code and is reported
    // as -1, the same as a failed `popen`.
    int status = ::pclose(pipe);
    return {output, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

}  // namespace

TEST(ListPrintersCommand, NoServerMeansNoPrinters) {
    // `mkdtemp` creates a new, empty folder, so the socket path inside it names nothing a server
    // could answer on.
    char dir[] = "/tmp/cvp-nocups-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    auto [output, status] = ListPrinters(std::string(dir) + "/cups.sock");
    rmdir(dir);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(output, "no printers\n");
}

TEST(ListPrintersCommand, ListsEachQueueWithItsPageAndMarksTheDefault) {
    // A non-empty reason means no test server can run here; the test then reports that reason
    // through `CVP_MISSING_JUDGE`.
    if (std::string why = CupsTestServer::UnavailableReason(); !why.empty()) {
        CVP_MISSING_JUDGE() << why;
    }
    CupsTestServer server;
    ASSERT_TRUE(server.Start()) << server.Error();
    auto [output, status] = ListPrinters(server.SocketPath());
    EXPECT_EQ(status, 0);
    // The generic PDF printer: 600 dpi, margins of 18 pt left and 36 pt top;
    // below each queue what a job to it may choose.
    const std::string choices =
        "    sides: one-sided, two-sided-long-edge, two-sided-short-edge [default one-sided]\n"
        "    print-quality: normal [default normal]\n"
        "    print-color-mode: monochrome, color [default monochrome]\n"
        "    job-hold-until: no-hold, indefinite, day-time, evening, night, second-shift, "
        "third-shift, weekend [default no-hold]\n"
        "    -o: output-bin, finishings, job-priority, manualfeed, manualduplex, Duplex, "
        "ColorModel, Resolution, ret, borderless, edgetoedge, joboffset, lowsupplies, "
        "overridea4withletter\n";
    // The default queue is marked with "* " and the others are indented by two spaces. The offsets
    // are the margins in device pixels: 18 pt / 72 × 600 = 150 and 36 pt / 72 × 600 = 300.
    EXPECT_EQ(output,
              "  Home_Letter: 612.0 x 792.0 pt, 600 x 600 dpi, offsets 150, 300 px\n" + choices +
                  "* Office_A4: 595.0 x 842.0 pt, 600 x 600 dpi, offsets 150, 300 px\n" + choices);

    // With every queue removed, the listing falls back to the same line and status as when there
    // is no server.
    ASSERT_TRUE(server.DeleteQueue("Office_A4")) << server.Error();
    ASSERT_TRUE(server.DeleteQueue("Home_Letter")) << server.Error();
    std::tie(output, status) = ListPrinters(server.SocketPath());
    EXPECT_EQ(status, 0);
    EXPECT_EQ(output, "no printers\n");
}

TEST(ListPrintersCommand, EveryQueueOrientationButPortraitIsLandscape) {
    if (std::string why = CupsTestServer::UnavailableReason(); !why.empty()) {
        CVP_MISSING_JUDGE() << why;
    }
    CupsTestServer server;
    ASSERT_TRUE(server.Start()) << server.Error();
    const std::string portrait =
        "  Home_Letter: 612.0 x 792.0 pt, 600 x 600 dpi, offsets 150, 300 px";
    // Turned, the width and height swap, the two offsets swap, and ", landscape" is added.
    const std::string landscape =
        "  Home_Letter: 792.0 x 612.0 pt, 600 x 600 dpi, offsets 300, 150 px, landscape";
    // orientation-requested: 3 portrait, 4 landscape, 5 reverse landscape,
    // 6 reverse portrait.
    const std::pair<int, std::string> cases[] = {
        {3, portrait}, {4, landscape}, {5, landscape}, {6, landscape}};
    // Every case sets the default on the same queue, so each one overwrites the previous case's
    // orientation.
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value);
        std::string output;
        ASSERT_EQ(server.Run({"lpadmin", "-p", "Home_Letter", "-o",
                              "orientation-requested-default=" + std::to_string(value)},
                             &output),
                  0)
            << output;
        auto [listing, status] = ListPrinters(server.SocketPath());
        EXPECT_EQ(status, 0);
        // Only the first line is compared; if there were no newline, `find` would give npos and
        // `substr` would take the whole output.
        EXPECT_EQ(listing.substr(0, listing.find('\n')), expected);
    }
}
