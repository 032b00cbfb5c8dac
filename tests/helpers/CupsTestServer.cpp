/*
 * Runs a private CUPS scheduler for tests. Start checks for root and the needed programs, makes a
 * short temporary folder and writes a cupsd configuration that keeps every file inside it and
 * listens on a Unix socket there. It then points CUPS_SERVER and CUPS_SERVERROOT at that folder,
 * launches cupsd and adds the queues. Halt only ends the process, so Resume can relaunch on the
 * same folder; Stop also restores the saved environment variables and removes the folder, and the
 * destructor calls Stop. Failures keep their message through Fail, which appends the scheduler's
 * last logged error.
 */
#include "helpers/CupsTestServer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace cvp::test {

namespace {

// Searched after PATH, since the sbin folders that hold cupsd may be missing from it.
const char* const kSearchDirs[] = {"/usr/sbin", "/usr/bin",        "/sbin",
                                   "/bin",      "/usr/local/sbin", "/usr/local/bin"};

std::string FindProgram(const std::string& name) {
    // A name with a slash is used as given, without checking it.
    if (name.find('/') != std::string::npos) {
        return name;
    }
    std::vector<std::string> dirs;
    if (const char* path = std::getenv("PATH")) {
        std::string p = path;
        size_t start = 0;
        // The <= lets a trailing colon yield a final empty entry: "a::b:" gives "a", "", "b", "";
        // empty entries are skipped below.
        while (start <= p.size()) {
            size_t colon = p.find(':', start);
            dirs.push_back(
                p.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
            if (colon == std::string::npos) {
                break;
            }
            start = colon + 1;
        }
    }
    dirs.insert(dirs.end(), std::begin(kSearchDirs), std::end(kSearchDirs));
    for (const std::string& dir : dirs) {
        if (dir.empty()) {
            continue;
        }
        std::string candidate = dir + "/" + name;
        // The first executable candidate wins, in PATH order before the fallbacks.
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return "";
}

// The pointers go into args' buffers, so args must stay alive and unchanged while argv is used;
// the trailing nullptr ends the list as exec needs.
std::vector<char*> Argv(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    return argv;
}

// The child of a test dies with it, so no scheduler outlives a crashed test.
void DieWithParent() {
#ifdef __linux__
    // The kernel sends SIGTERM to the child when its parent goes away; on other systems nothing is
    // set.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
#endif
}

// The variables Start changes; Stop puts each back or unsets it.
const char* const kSavedVars[] = {"CUPS_SERVER", "CUPS_SERVERROOT", "LPDEST", "PRINTER"};

}  // namespace

std::vector<CupsTestQueue> CupsTestServer::StandardQueues() {
    return {CupsTestQueue{"Office_A4", "A4"}, CupsTestQueue{"Home_Letter", "Letter"}};
}

std::string CupsTestServer::UnavailableReason() {
    // An empty string at the end means everything needed is present.
    if (geteuid() != 0) {
        return "a private CUPS scheduler needs root";
    }
    for (const char* program : {"cupsd", "lpadmin", "lpstat"}) {
        if (FindProgram(program).empty()) {
            return std::string(program) + " is not installed";
        }
    }
    if (access(CupsTestQueue::kGenericPdfPpd, R_OK) != 0) {
        return std::string("the generic PDF printer PPD of cups-filters is missing (") +
               CupsTestQueue::kGenericPdfPpd + ")";
    }
    return "";
}

CupsTestServer::CupsTestServer(std::vector<CupsTestQueue> queues, std::string defaultQueue)
    : queues_(std::move(queues)), default_(std::move(defaultQueue)) {}

CupsTestServer::~CupsTestServer() {
    Stop();
}

// Returns false so callers can write return Fail(...).
bool CupsTestServer::Fail(const std::string& message) {
    error_ = message;
    std::ifstream log(ErrorLogPath());
    std::string line, tail;
    while (std::getline(log, line)) {
        // Lines starting with "E " are error-level entries of the scheduler's log; only the last
        // one is kept.
        if (line.rfind("E ", 0) == 0) {
            tail = line;
        }
    }
    if (!tail.empty()) {
        error_ += " (scheduler: " + tail + ")";
    }
    return false;
}

bool CupsTestServer::WriteConfiguration() {
    for (const char* sub : {"/etc", "/etc/ppd", "/spool", "/cache", "/state", "/log"}) {
        // mkdir fails on an existing folder, so this relies on dir_ being freshly made by mkdtemp.
        if (mkdir((dir_ + sub).c_str(), 0755) != 0) {
            return Fail("cannot create " + dir_ + sub);
        }
    }
    std::ofstream files(dir_ + "/cups-files.conf");
    files << "ServerRoot " << dir_ << "/etc\n"
          << "RequestRoot " << dir_ << "/spool\n"
          << "CacheDir " << dir_ << "/cache\n"
          << "StateDir " << dir_ << "/state\n"
          << "ErrorLog " << dir_ << "/log/error_log\n"
          << "AccessLog " << dir_ << "/log/access_log\n"
          << "PageLog " << dir_ << "/log/page_log\n"
          << "Printcap " << dir_ << "/etc/printcap\n"
          << "FileDevice Yes\n"
          << "User lp\n"
          << "Group lp\n"
          << "SystemGroup root\n";
    std::ofstream conf(dir_ + "/cupsd.conf");
    conf << "Listen " << socket_ << "\n"
         << "Browsing No\n"
         << "BrowseLocalProtocols none\n"
         << "WebInterface No\n"
         << "DefaultAuthType None\n"
         << "LogLevel warn\n"
         // Queues are on disk at once, so a scheduler started again has them.
         << "DirtyCleanInterval 0\n"
         // Each job's document stays in the spool for the tests to read.
         << "PreserveJobFiles Yes\n"
         << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
         << "<Policy default>\n"
         << "  JobPrivateAccess all\n  JobPrivateValues none\n"
         << "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
         << "  <Limit All>\n    Order deny,allow\n  </Limit>\n"
         << "</Policy>\n";
    files.close();
    conf.close();
    // The streams are checked after close, so a failed final flush also counts.
    if (!files || !conf) {
        return Fail("cannot write the scheduler configuration in " + dir_);
    }
    return true;
}

bool CupsTestServer::Start() {
    // A server that is already running keeps its state, and Start does nothing.
    if (Running()) {
        return true;
    }
    error_.clear();
    if (std::string why = UnavailableReason(); !why.empty()) {
        return Fail(why);
    }
    char tmpl[] = "/tmp/cvp-cups-XXXXXX";  // short: a socket path has a length limit
    // mkdtemp fills in the XXXXXX and creates the folder with mode 0700.
    if (!mkdtemp(tmpl)) {
        return Fail(std::string("cannot create a temporary folder: ") + std::strerror(errno));
    }
    dir_ = tmpl;
    chmod(dir_.c_str(), 0755);  // the filters run as lp
    socket_ = dir_ + "/cups.sock";
    if (!WriteConfiguration()) {
        return false;
    }

    // Values are saved before any setenv below, so Stop can restore the caller's environment.
    saved_.clear();
    for (const char* name : kSavedVars) {
        const char* value = std::getenv(name);
        saved_.push_back({name, value != nullptr, value ? value : ""});
    }
    setenv("CUPS_SERVER", socket_.c_str(), 1);
    // No client.conf or lpoptions of this machine, no default from the environment.
    setenv("CUPS_SERVERROOT", (dir_ + "/etc").c_str(), 1);
    unsetenv("LPDEST");
    unsetenv("PRINTER");

    // Each failure path stops the half-started server, which ends cupsd, restores the environment
    // and removes the folder, and then leaves the failure message in error_.
    if (!Launch()) {
        std::string message = error_;
        Stop();
        error_ = message;
        return false;
    }
    // AddQueue finds these names already in queues_, so they are not added twice.
    for (const CupsTestQueue& queue : queues_) {
        if (!AddQueue(queue)) {
            std::string message = error_;
            Stop();
            error_ = message;
            return false;
        }
    }
    if (!default_.empty() && !SetDefault(default_)) {
        std::string message = error_;
        Stop();
        error_ = message;
        return false;
    }
    return true;
}

bool CupsTestServer::Launch() {
    std::string cupsd = FindProgram("cupsd");
    // -f keeps cupsd in the foreground, so pid_ is the scheduler itself and waitpid sees it exit.
    std::vector<std::string> args = {
        cupsd, "-f", "-c", dir_ + "/cupsd.conf", "-s", dir_ + "/cups-files.conf"};
    // Built before fork, so the child only rewires descriptors and execs.
    std::vector<char*> argv = Argv(args);
    std::string out = dir_ + "/log/cupsd.out";
    pid_t pid = fork();
    if (pid < 0) {
        return Fail(std::string("fork failed: ") + std::strerror(errno));
    }
    if (pid == 0) {
        DieWithParent();
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            // cupsd's stdout and stderr go to log/cupsd.out; if that file cannot be opened, the
            // test's own streams are kept.
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        execv(argv[0], argv.data());
        // Exit code 127 on exec failure; WaitUntilAnswering then reaps the child and reports that
        // cupsd exited at start.
        _exit(127);
    }
    pid_ = pid;
    return WaitUntilAnswering();
}

bool CupsTestServer::WaitUntilAnswering() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // WNOHANG reaps cupsd if it has already died, without blocking.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return Fail("cupsd exited at start");
        }
        std::string output;
        // Ready only when lpstat -r exits 0 and reports a running scheduler; polled every 50 ms
        // for up to 15 s.
        if (Run({"lpstat", "-r"}, &output) == 0 &&
            output.find("scheduler is running") != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return Fail("cupsd did not answer within 15 seconds");
}

void CupsTestServer::Halt() {
    // dir_, saved_ and queues_ are kept; only the process ends.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int status = 0;
        // Polls every 20 ms for up to 10 s after SIGTERM, then sends SIGKILL and waits without
        // WNOHANG, so no zombie remains.
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        pid_ = -1;
    }
}

bool CupsTestServer::Resume() {
    if (Running())
        return true;
    // Needs the folder from an earlier Start; queues are not added again, because the scheduler
    // reads them back from its folder.
    if (dir_.empty())
        return Fail("the scheduler was never started");
    error_.clear();
    return Launch();
}

// Calling it again finds saved_ and dir_ empty and pid_ at -1, so it changes nothing.
void CupsTestServer::Stop() {
    Halt();
    for (const SavedVar& var : saved_) {
        if (var.set) {
            setenv(var.name.c_str(), var.value.c_str(), 1);
        } else {
            unsetenv(var.name.c_str());
        }
    }
    saved_.clear();
    if (!dir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
        dir_.clear();
    }
}

std::string CupsTestServer::DevicePath(const std::string& queue) const {
    return dir_ + "/" + queue + ".prn";
}

std::string CupsTestServer::PpdPath(const std::string& queue) const {
    return dir_ + "/etc/ppd/" + queue + ".ppd";
}

bool CupsTestServer::AddQueue(const CupsTestQueue& queue) {
    // -E enables and accepts the queue named by -p; cupsenable and cupsaccept below repeat both
    // steps.
    std::vector<std::string> args = {"lpadmin", "-p",     queue.name,
                                     "-E",      "-v",     "file://" + DevicePath(queue.name),
                                     "-P",      queue.ppd};
    if (!queue.pageSize.empty()) {
        args.push_back("-o");
        args.push_back("PageSize=" + queue.pageSize);
    }
    std::string output;
    if (Run(args, &output) != 0) {
        return Fail("lpadmin could not add " + queue.name + ": " + output);
    }
    // Each Run overwrites output, so the message shows the output of the command that failed.
    if (Run({"cupsenable", queue.name}, &output) != 0 ||
        Run({"cupsaccept", queue.name}, &output) != 0) {
        return Fail("cannot enable " + queue.name + ": " + output);
    }
    bool known = false;
    // queues_ gets the queue only when its name is new.
    for (const CupsTestQueue& q : queues_) {
        known = known || q.name == queue.name;
    }
    if (!known) {
        queues_.push_back(queue);
    }
    return true;
}

bool CupsTestServer::DeleteQueue(const std::string& queue) {
    std::string output;
    if (Run({"lpadmin", "-x", queue}, &output) != 0) {
        return Fail("lpadmin could not delete " + queue + ": " + output);
    }
    // Only the first entry with that name is erased.
    for (auto it = queues_.begin(); it != queues_.end(); ++it) {
        if (it->name == queue) {
            queues_.erase(it);
            break;
        }
    }
    if (default_ == queue) {
        default_.clear();
    }
    return true;
}

bool CupsTestServer::SetDefault(const std::string& queue) {
    std::string output;
    if (Run({"lpadmin", "-d", queue}, &output) != 0) {
        return Fail("lpadmin could not make " + queue + " the default: " + output);
    }
    default_ = queue;
    return true;
}

// Returns the exit status, or -1 when the command is empty, the program is not found, pipe or fork
// fails, or the child ends by a signal.
int CupsTestServer::Run(const std::vector<std::string>& command, std::string* output) const {
    if (command.empty()) {
        return -1;
    }
    std::vector<std::string> args = command;
    args[0] = FindProgram(args[0]);
    if (args[0].empty()) {
        return -1;
    }
    std::vector<char*> argv = Argv(args);
    int fds[2];
    if (pipe(fds) != 0) {
        return -1;
    }
    // The child's environment is built here: after fork only exec follows.
    std::vector<std::string> env;
    // This process's CUPS_SERVER is dropped and, when a socket exists, replaced with it, so
    // commands reach this scheduler.
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "CUPS_SERVER=", 12) != 0) {
            env.push_back(*e);
        }
    }
    if (!socket_.empty()) {
        env.push_back("CUPS_SERVER=" + socket_);
    }
    std::vector<char*> envp = Argv(env);
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    if (pid == 0) {
        DieWithParent();
        // One pipe takes both stdout and stderr, so the captured text interleaves the two.
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // The parent closes the write end, so read sees end of file once the child and anything it
    // started close theirs.
    close(fds[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    // Reading retries on EINTR; any other error ends it with the text gathered so far.
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0) {
            text.append(buffer, static_cast<size_t>(n));
        }
    }
    close(fds[0]);
    int status = 0;
    // Retries the wait on EINTR until the child is reaped.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (output) {
        *output = text;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace cvp::test
