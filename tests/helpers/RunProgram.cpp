/*
 * Runs programs through fork and execvp, sending standard output and error to files in a fresh
 * TempFolder that are read back once the child ends. TempFolder is also the scratch folder the
 * other helpers build on.
 */
#include "helpers/RunProgram.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace cvp::test {

// A file that cannot be opened reads as empty.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

ProgramResult RunProgram(const std::vector<std::string>& argv) {
    return RunProgram(argv, RunLimits{});
}

// Capturing into files rather than pipes lets the parent simply wait, with no child blocked on a
// full pipe. Status 126 marks a limit that could not be set; 127 marks a program that could not
// start.
ProgramResult RunProgram(const std::vector<std::string>& argv, const RunLimits& limits) {
    TempFolder capture;
    std::string outPath = capture.File("out"), errPath = capture.File("err");
    ProgramResult result;
    pid_t pid = ::fork();
    if (pid == 0) {
        int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int in = ::open("/dev/null", O_RDONLY);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::dup2(in, 0);
        // Limits are set after fork and before execvp, so they bind only the child and the program
        // it becomes.
        if (limits.fileSize > 0) {
            ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG
            struct rlimit limit {};
            limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(limits.fileSize);
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(126);
        }
        if (limits.addressSpace > 0) {
            struct rlimit limit {};
            limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(limits.addressSpace);
            if (::setrlimit(RLIMIT_AS, &limit) != 0)
                ::_exit(126);
        }
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    // A failed fork, or a child ended by a signal, leaves exitCode at -1.
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    return result;
}

TempFolder::TempFolder() {
    // mkdtemp replaces the six X's in place and creates the folder for its owner only; without it
    // the test cannot go on, so abort.
    std::string pattern = (std::filesystem::temp_directory_path() / "cvp-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        std::abort();
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::string TempFolder::Write(const std::string& name, const std::string& bytes) const {
    std::string path = File(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

bool HaveTool(const std::string& name) {
    // "command -v" exits with 0 when the shell can find the name.
    return RunProgram({"sh", "-c", "command -v " + name}).exitCode == 0;
}

}  // namespace cvp::test
