#pragma once
// What a private CUPS scheduler did with the jobs sent to it, through lpstat.

#include <string>
#include <vector>

#include "helpers/CupsTestServer.h"

namespace cvp::test {

// The job lines of `lpstat -W <which> -o` ("all", "completed", "not-completed").
std::vector<std::string> CupsJobLines(const CupsTestServer& server, const std::string& which);

// The document of the newest job as the program sent it, before any filter
// of the queue worked on it (the spool keeps it); empty when there is none.
std::string LastJobDocument(const CupsTestServer& server);

// Waits until no job is pending or printing, for at most the given time;
// true when the queues are idle.
bool WaitUntilJobsDone(const CupsTestServer& server, int seconds = 60);

}  // namespace cvp::test
