#pragma once
// A private CUPS scheduler for tests: its own configuration, spool and state
// in a temporary folder, reached through a Unix socket there, with queues
// that print into files. While it runs, CUPS_SERVER points at it.
//
//   if (auto why = CupsTestServer::UnavailableReason(); !why.empty()) CVP_MISSING_JUDGE() << why;
//   CupsTestServer server;
//   ASSERT_TRUE(server.Start()) << server.Error();
//
// Standard library and POSIX only: this file is linked into every test.

#include <sys/types.h>

#include <string>
#include <vector>

namespace cvp::test {

struct CupsTestQueue {
    std::string name;
    std::string pageSize;  // the PPD's default PageSize, e.g. "A4" or "Letter"
    std::string ppd = kGenericPdfPpd;

    static constexpr const char* kGenericPdfPpd =
        "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";
};

class CupsTestServer {
public:
    // "Office_A4" (A4, the default) and "Home_Letter" (Letter).
    static std::vector<CupsTestQueue> StandardQueues();
    static constexpr const char* kStandardDefault = "Office_A4";

    // Why no private server can run here (not root, CUPS not installed);
    // empty when one can.
    static std::string UnavailableReason();

    explicit CupsTestServer(std::vector<CupsTestQueue> queues = StandardQueues(),
                            std::string defaultQueue = kStandardDefault);
    // Stops the scheduler, removes the folder and restores CUPS_SERVER.
    ~CupsTestServer();
    CupsTestServer(const CupsTestServer&) = delete;
    CupsTestServer& operator=(const CupsTestServer&) = delete;

    // Starts the scheduler, adds the queues, sets the default and waits until
    // lpstat answers. On failure Error() tells why.
    bool Start();
    void Stop();
    // Ends the scheduler as a crash or a restart would, keeping its folder,
    // its queues and CUPS_SERVER; Resume starts it again on them.
    void Halt();
    bool Resume();
    const std::string& Error() const { return error_; }

    bool Running() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    const std::string& Dir() const { return dir_; }
    const std::string& SocketPath() const { return socket_; }
    std::string ErrorLogPath() const { return dir_ + "/log/error_log"; }

    const std::vector<CupsTestQueue>& Queues() const { return queues_; }
    const std::string& DefaultQueue() const { return default_; }
    // Where a queue's jobs land (file:// device).
    std::string DevicePath(const std::string& queue) const;
    // The PPD the scheduler keeps for a queue (with the default page size set).
    std::string PpdPath(const std::string& queue) const;

    bool AddQueue(const CupsTestQueue& queue);
    bool DeleteQueue(const std::string& queue);
    bool SetDefault(const std::string& queue);

    // Runs a program (searched in PATH and the sbin folders) against this
    // server; returns its exit status (-1 when it could not run) and puts
    // its standard output and error into *output when given.
    int Run(const std::vector<std::string>& argv, std::string* output = nullptr) const;

private:
    bool Fail(const std::string& message);
    bool WriteConfiguration();
    bool WaitUntilAnswering();
    bool Launch();

    std::vector<CupsTestQueue> queues_;
    std::string default_;
    std::string dir_;
    std::string socket_;
    std::string error_;
    pid_t pid_ = -1;
    // Environment before Start, restored by Stop.
    struct SavedVar {
        std::string name;
        bool set = false;
        std::string value;
    };
    std::vector<SavedVar> saved_;
};

}  // namespace cvp::test
