// The headless actions start without the GUI toolkit: the dynamic loader,
// asked to tell, names every library the process starts.

#include <gtest/gtest.h>

#include <sstream>

#include "helpers/DesktopSandbox.h"
#include "helpers/Judges.h"
#include "helpers/RunProgram.h"
#include "printing/PrintServerProbe.h"

using cvp::test::RunProgram;
using cvp::test::TempFolder;
using Strings = std::vector<std::string>;

namespace {

// The libraries whose initialisers ran, as the loader reports them.
std::string LoadedLibraries(const cvp::test::ProgramResult& run) {
    // Each loader line holding "calling init: " adds the text after that 14-character marker up to
    // the line's end, plus a newline. For example, "  812: calling init:
    // /lib/x86_64-linux-gnu/libc.so.6" adds "/lib/x86_64-linux-gnu/libc.so.6\n". A marker on a
    // last line with no newline is taken to the end of the text, and the scan then stops because
    // at becomes npos.
    std::string loaded;
    size_t at = 0;
    while ((at = run.err.find("calling init: ", at)) != std::string::npos) {
        const size_t end = run.err.find('\n', at);
        loaded += run.err.substr(at + 14, end - at - 14) + "\n";
        at = end;
    }
    return loaded;
}

// Every action, including the usage error of --bogus, runs under the loader's library log, and no
// Qt or xcb library may have been initialised.
TEST(HeadlessStart, TheCommandLineLoadsNoToolkit) {
    TempFolder tmp;
    // The form feed gives the report two pages, so the layout actions have more than one page to
    // make.
    const std::string report = tmp.Write("report.txt", "one line\n\fpage two\n");
    const Strings actions[] = {
        {"--version"},
        {"--help"},
        {"--pdf", tmp.File("out.pdf"), "--no-printer", report},
        {"--text", tmp.File("out.txt"), "--no-printer", report},
        {"--find", "two", "--no-printer", report},
        {"--emf-dir", tmp.File("pages"), "--no-printer", report},
        {"--bogus"},
    };
    for (const Strings& action : actions) {
        SCOPED_TRACE(::testing::PrintToString(action));
        // env sets LD_DEBUG=libs for the child alone, so the glibc loader writes its "calling
        // init" lines to the child's stderr.
        Strings argv = {"env", "LD_DEBUG=libs", CVP_EXE_PATH};
        argv.insert(argv.end(), action.begin(), action.end());
        const auto run = RunProgram(argv);
        const std::string loaded = LoadedLibraries(run);
        // libc is started by every dynamically linked program. If it is missing, the log was not
        // captured, and the two absence checks below would pass on an empty string.
        ASSERT_NE(loaded.find("libc.so"), std::string::npos) << run.err;
        EXPECT_EQ(loaded.find("libQt6"), std::string::npos) << loaded;
        EXPECT_EQ(loaded.find("libxcb"), std::string::npos) << loaded;
    }
}

// The version is answered before the command line's core is loaded: the
// C++ runtime is all it starts.
TEST(HeadlessStart, TheVersionLoadsNoCore) {
    // The argument is given straight to the program, with no --no-printer, so nothing but the
    // version path is exercised.
    const auto run = RunProgram({"env", "LD_DEBUG=libs", CVP_EXE_PATH, "--version"});
    const std::string loaded = LoadedLibraries(run);
    // Seeing libstdc++ proves the log was read before its absences are believed.
    ASSERT_NE(loaded.find("libstdc++"), std::string::npos) << run.err;
    for (const char* core : {"libcvpreview-cli", "libcups", "libfontconfig", "libcrypto", "libz."})
        EXPECT_EQ(loaded.find(core), std::string::npos) << core << " in\n" << loaded;
    // The absence checks mean something only if the version was in fact printed.
    EXPECT_NE(run.out.find("Corvane Preview "), std::string::npos) << run.out;
}

// CUPS and the thirty libraries it needs are loaded only when a print
// server may answer; the page is the same either way.
TEST(HeadlessStart, CupsIsLoadedOnlyWhenAServerMayAnswer) {
    // pdfinfo is needed at the end to compare the two PDFs.
    if (!cvp::test::HaveTool("pdfinfo"))
        CVP_MISSING_JUDGE() << "pdfinfo is not installed";
    TempFolder tmp;
    // The probe's home is the empty temp folder, because the runs below get HOME set to that
    // folder. Only system-wide places can then make it report a server.
    auto places = cvp::printing::PrintServerPlaces::Standard();
    places.home = tmp.Path();
    // If a server may answer, the no-server run would rightly load CUPS, so the first half of the
    // test could not hold.
    if (cvp::printing::PrintServerMayAnswer(places))
        GTEST_SKIP() << "this machine has a print server where libcups looks first";
    const std::string report = tmp.Write("report.txt", "one line\n\fpage two\n");
    const auto run = [&](const std::string& server, const std::string& out) {
        // Unsetting CUPS_SERVER, IPP_PORT and CUPS_SERVERROOT, and pointing HOME at the temp
        // folder, keeps the caller's settings from naming a server.
        Strings argv = {"env",          "-u", "CUPS_SERVER",     "-u",
                        "IPP_PORT",     "-u", "CUPS_SERVERROOT", "HOME=" + tmp.Path(),
                        "LD_DEBUG=libs"};
        // An empty name leaves CUPS_SERVER unset, which is the no-server case.
        if (!server.empty())
            argv.push_back("CUPS_SERVER=" + server);
        for (const std::string& arg :
             {std::string(CVP_EXE_PATH), std::string("--pdf"), out, report})
            argv.push_back(arg);
        return RunProgram(argv);
    };
    const auto none = run("", tmp.File("none.pdf"));
    ASSERT_EQ(none.exitCode, 0) << none.err;
    const std::string withoutServer = LoadedLibraries(none);
    // The CLI core must load for a PDF to be made, so its presence shows the log was read.
    ASSERT_NE(withoutServer.find("libcvpreview-cli"), std::string::npos) << none.err;
    for (const char* cups : {"libcvpreview-cups", "libcups", "libgnutls", "libavahi"})
        EXPECT_EQ(withoutServer.find(cups), std::string::npos) << cups << " in\n" << withoutServer;

    // Named, though nobody listens there: asked through CUPS as before.
    const auto named = run(tmp.File("cups.sock"), tmp.File("named.pdf"));
    ASSERT_EQ(named.exitCode, 0) << named.err;
    const std::string withServer = LoadedLibraries(named);
    for (const char* cups : {"libcvpreview-cups", "libcups"})
        EXPECT_NE(withServer.find(cups), std::string::npos) << cups << " not in\n" << withServer;
    // Only the page count and page size lines are kept. Fields that can differ between two runs,
    // such as file size or dates, then do not spoil the comparison.
    const auto pages = [](const std::string& pdf) {
        std::istringstream info(RunProgram({"pdfinfo", pdf}).out);
        std::string kept;
        for (std::string line; std::getline(info, line);)
            if (line.starts_with("Pages:") || line.starts_with("Page size:"))
                kept += line + "\n";
        return kept;
    };
    EXPECT_EQ(pages(tmp.File("none.pdf")), pages(tmp.File("named.pdf")));
}

// The fonts found by fontconfig and what pdffonts shows of them, without
// the random tag of each subset.
std::string FontsOf(const std::string& pdf) {
    // pdffonts shows a subset as a six-letter tag joined by '+', as in
    // "ABCDEF+LiberationMono-Bold". Each pass erases the tag and its '+', so the next find moves
    // to the following subset.
    std::string shown = RunProgram({"pdffonts", pdf}).out;
    for (size_t plus; (plus = shown.find('+')) != std::string::npos;)
        shown.erase(plus - 6, 7);
    return shown;
}

// XDG_CACHE_HOME points at a fresh folder, so the first run must read fontconfig's set-up and
// build its cache there. The second run must find its fonts through that cache alone.
TEST(HeadlessStart, ASecondRunFindsItsFontsWithoutReadingFontconfigsSetUp) {
    if (!cvp::test::HaveTool("strace") || !cvp::test::HaveTool("pdffonts"))
        CVP_MISSING_JUDGE() << "strace or pdffonts is not installed";
    TempFolder tmp;
    const std::string report = tmp.Write("report.txt", "Bold\b\b\b\bBold and plain\n\fpage two\n");
    // strace -f also follows child processes, and writes only open and openat calls to
    // "<out>.trace".
    const auto run = [&](const std::string& out) {
        // LeakSanitizer cannot run under ptrace.
        return RunProgram({"env", "XDG_CACHE_HOME=" + tmp.File("cache"),
                           "ASAN_OPTIONS=detect_leaks=0", "strace", "-f", "-o", out + ".trace",
                           "-e", "trace=open,openat", CVP_EXE_PATH, "--pdf", out, "--no-printer",
                           report});
    };
    const auto first = run(tmp.File("first.pdf"));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string conf = "/etc/fonts/fonts.conf";
    // The first run must have read fonts.conf; otherwise its absence in the second trace would
    // prove nothing.
    ASSERT_NE(cvp::test::ReadFile(tmp.File("first.pdf.trace")).find(conf), std::string::npos);
    const auto second = run(tmp.File("second.pdf"));
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(cvp::test::ReadFile(tmp.File("second.pdf.trace")).find(conf), std::string::npos);
    // Taking the cached path must not change which fonts end up in the PDF.
    EXPECT_EQ(FontsOf(tmp.File("second.pdf")), FontsOf(tmp.File("first.pdf")));
    EXPECT_NE(FontsOf(tmp.File("first.pdf")).find("Liberation Mono Bold"), std::string::npos);
}

#ifdef CVP_WITH_GUI
// Registration needs Qt Core, and nothing that draws.
TEST(HeadlessStart, RegistrationLoadsQtCoreAlone) {
    cvp::test::DesktopSandbox box;
    const auto run = box.Run({"env", "LD_DEBUG=libs", CVP_EXE_PATH, "/X"});
    // Only the last 2000 characters of stderr are shown on failure, since the loader log before
    // them is long.
    EXPECT_EQ(run.exitCode, 0) << run.err.substr(run.err.size() -
                                                 std::min<size_t>(run.err.size(), 2000));
    const std::string loaded = LoadedLibraries(run);
    EXPECT_NE(loaded.find("libcvpreview-desktop.so"), std::string::npos) << loaded;
    EXPECT_NE(loaded.find("libQt6Core"), std::string::npos) << loaded;
    for (const char* gui : {"libQt6Gui", "libQt6Widgets", "libxcb", "libGL", "libcvpreview-window"})
        EXPECT_EQ(loaded.find(gui), std::string::npos) << gui << " in\n" << loaded;
}
#endif

}  // namespace
