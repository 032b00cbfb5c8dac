#pragma once
// Whether libcups could find a print server to ask, found without libcups:
// loading it and the libraries it needs costs more than a short run's work.

#include <string>
#include <vector>

namespace cvp::printing {

// Where libcups looks for its server when nothing chooses one.
struct PrintServerPlaces {
    std::string home;                  // ~/.cups/client.conf is read from here
    std::string serverRoot;            // client.conf
    std::vector<std::string> sockets;  // the local server's socket
    int port = 0;                      // on the loopback addresses; 0: IPP's, 631
    // This machine's: $HOME, /etc/cups and the socket's usual places.
    static PrintServerPlaces Standard();
};

// False only when libcups would reach no server: no CUPS_SERVER, IPP_PORT or
// CUPS_SERVERROOT, no client.conf, no local socket, and the loopback IPP port
// refuses. Whatever else is unsure counts as a server that may answer.
bool PrintServerMayAnswer(const PrintServerPlaces& places = PrintServerPlaces::Standard());

}  // namespace cvp::printing
