// Whether a print server may answer, decided without libcups: only when
// nothing libcups reads chooses a server and nothing listens where it looks
// does the answer say no.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "helpers/RunProgram.h"
#include "printing/PrintServerProbe.h"

namespace cvp::printing {
namespace {

using cvp::test::TempFolder;

// The variables that choose a server, unset for the test and put back after.
class ServerVariablesUnset {
public:
    ServerVariablesUnset() {
        for (size_t i = 0; i < std::size(kNames); ++i) {
            if (const char* value = std::getenv(kNames[i]))
                saved_[i] = value;
            ::unsetenv(kNames[i]);
        }
    }
    ~ServerVariablesUnset() {
        for (size_t i = 0; i < std::size(kNames); ++i) {
            if (saved_[i])
                ::setenv(kNames[i], saved_[i]->c_str(), 1);
            else
                ::unsetenv(kNames[i]);
        }
    }
    static constexpr const char* kNames[] = {"CUPS_SERVER", "IPP_PORT", "CUPS_SERVERROOT"};

private:
    std::optional<std::string> saved_[std::size(kNames)];
};

// A loopback port that listens while the object lives.
class Listener {
public:
    Listener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
            ::listen(fd_, 1) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~Listener() { ::close(fd_); }
    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST(PrintServerProbe, OnlyNothingAtAllMeansNoServer) {
    ServerVariablesUnset unset;
    TempFolder tmp;
    // A port that listened once and is closed now refuses.
    int closedPort = 0;
    {
        Listener gone;
        closedPort = gone.Port();
    }
    ASSERT_NE(closedPort, 0);
    Listener open;
    ASSERT_NE(open.Port(), 0);

    struct Case {
        const char* name;
        std::function<void(PrintServerPlaces&)> set;
        bool mayAnswer;
    };
    const Case cases[] = {
        {"nothing", [](PrintServerPlaces&) {}, false},
        {"~/.cups/client.conf",
         [&](PrintServerPlaces&) {
             std::filesystem::create_directories(tmp.File("home/.cups"));
             tmp.Write("home/.cups/client.conf", "ServerName print.example\n");
         },
         true},
        {"client.conf in the server root",
         [&](PrintServerPlaces&) { tmp.Write("root/client.conf", "ServerName print.example\n"); },
         true},
        {"the local socket", [&](PrintServerPlaces&) { tmp.Write("cups.sock", ""); }, true},
        {"a listening IPP port", [&](PrintServerPlaces& p) { p.port = open.Port(); }, true},
        {"CUPS_SERVER", [](PrintServerPlaces&) { ::setenv("CUPS_SERVER", "/nowhere", 1); }, true},
        {"IPP_PORT", [](PrintServerPlaces&) { ::setenv("IPP_PORT", "8631", 1); }, true},
        {"CUPS_SERVERROOT", [](PrintServerPlaces&) { ::setenv("CUPS_SERVERROOT", "/etc", 1); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(tmp.Path());
        std::filesystem::create_directories(tmp.File("root"));
        PrintServerPlaces places;
        places.home = tmp.File("home");
        places.serverRoot = tmp.File("root");
        places.sockets = {tmp.File("cups.sock")};
        places.port = closedPort;
        c.set(places);
        EXPECT_EQ(PrintServerMayAnswer(places), c.mayAnswer);
        for (const char* name : ServerVariablesUnset::kNames)
            ::unsetenv(name);
    }
}

}  // namespace
}  // namespace cvp::printing
