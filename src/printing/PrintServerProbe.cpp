#include "printing/PrintServerProbe.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace cvp::printing {

namespace {

// IPP's registered port. Asking the services database instead would load a
// name-service module, which costs more than the rest of the probe.
constexpr int kIppPort = 631;
// A loopback port answers at once; one that stays silent is left to libcups.
constexpr int kLoopbackWaitMs = 200;

bool Exists(const std::string& path) {
    return !path.empty() && ::access(path.c_str(), F_OK) == 0;
}

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// False when the address refuses the port or cannot be reached at all.
bool MayListen(const sockaddr* address, socklen_t size) {
    const int fd = ::socket(address->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool answered = true;
    if (::connect(fd, address, size) != 0) {
        if (errno == EINPROGRESS) {
            pollfd wait{fd, POLLOUT, 0};
            if (::poll(&wait, 1, kLoopbackWaitMs) == 1) {
                int error = 0;
                socklen_t length = sizeof error;
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
                answered = error == 0;
            }
        } else {
            answered = false;
        }
    }
    ::close(fd);
    return answered;
}

}  // namespace

PrintServerPlaces PrintServerPlaces::Standard() {
    PrintServerPlaces places;
    if (const char* home = std::getenv("HOME"))
        places.home = home;
    places.serverRoot = "/etc/cups";
    places.sockets = {"/run/cups/cups.sock", "/var/run/cups/cups.sock"};
    return places;
}

bool PrintServerMayAnswer(const PrintServerPlaces& places) {
    for (const char* chooses : {"CUPS_SERVER", "IPP_PORT", "CUPS_SERVERROOT"})
        if (IsSet(chooses))
            return true;
    if ((!places.home.empty() && Exists(places.home + "/.cups/client.conf")) ||
        Exists(places.serverRoot + "/client.conf"))
        return true;
    for (const std::string& socket : places.sockets)
        if (Exists(socket))
            return true;
    const uint16_t port = htons(static_cast<uint16_t>(places.port ? places.port : kIppPort));
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    v4.sin_port = port;
    v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    v6.sin6_port = port;
    v6.sin6_addr = in6addr_loopback;
    return MayListen(reinterpret_cast<const sockaddr*>(&v4), sizeof v4) ||
           MayListen(reinterpret_cast<const sockaddr*>(&v6), sizeof v6);
}

}  // namespace cvp::printing
