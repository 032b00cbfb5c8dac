// The window on a Wayland compositor of its own, with no X display at all:
// a headless weston, as a desktop session would have it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>

#include "helpers/Judges.h"
#include "helpers/RunProgram.h"

using cvp::test::HaveTool;
using cvp::test::RunProgram;
using cvp::test::TempFolder;

namespace {

// Starts weston, then the viewer on the report; waits for the first page
// to be painted, ends both and prints the viewer's standard error.
const char* const kSession = R"sh(
set -u
runtime="$1"; report="$2"; home="$3"; viewer="$4"
weston --backend=headless-backend.so --socket=cvp-wayland --idle-time=0 \
  >"$runtime/weston.log" 2>&1 &
compositor=$!
trap 'kill $compositor 2>/dev/null; wait $compositor 2>/dev/null' EXIT
for i in $(seq 100); do [ -S "$runtime/cvp-wayland" ] && break; sleep 0.1; done
[ -S "$runtime/cvp-wayland" ] || { echo "weston did not start:"; cat "$runtime/weston.log"; exit 3; }
env -u DISPLAY -u QT_QPA_PLATFORM -u WAYLAND_SOCKET HOME="$home" XDG_CONFIG_HOME="$home/.config" \
  WAYLAND_DISPLAY=cvp-wayland CVPREVIEW_TIMING=1 QT_DEBUG_PLUGINS=1 \
  "$viewer" "$report" 2>"$runtime/viewer.err" &
viewer_pid=$!
for i in $(seq 300); do
  grep -q "first page painted" "$runtime/viewer.err" && break
  kill -0 $viewer_pid 2>/dev/null || break
  sleep 0.1
done
kill $viewer_pid 2>/dev/null; wait $viewer_pid 2>/dev/null
cat "$runtime/viewer.err"
)sh";

TEST(WaylandViewer, OpensAReportOnAWaylandCompositorWithoutX) {
#ifndef CVP_WITH_GUI
    GTEST_SKIP() << "this build has no viewer";
#endif
    if (!HaveTool("weston"))
        CVP_MISSING_JUDGE() << "weston is not installed";
    TempFolder tmp;
    const std::string runtime = tmp.File("runtime");
    ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
    const std::string report = tmp.Write("report.txt", "first line\nsecond line\n");
    const auto run = RunProgram({"env", "XDG_RUNTIME_DIR=" + runtime, "bash", "-c", kSession,
                                 "session", runtime, report, tmp.Path(), CVP_EXE_PATH});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::string& err = run.out;
    EXPECT_NE(err.find("cvpreview: first page painted"), std::string::npos) << err;
    // The toolkit chose its Wayland platform by itself, and never X.
    EXPECT_TRUE(std::regex_search(err, std::regex(R"(platforms/libqwayland[^"]*" loaded library)")))
        << err;
    EXPECT_EQ(err.find("libqxcb.so\" loaded library"), std::string::npos) << err;
    EXPECT_EQ(err.find("cvpreview: cannot open"), std::string::npos) << err;
}

}  // namespace
