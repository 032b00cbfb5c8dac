#pragma once
// What a private CUPS scheduler did with the jobs sent to it, through lpstat.

#include <map>
#include <string>
#include <vector>

#include "helpers/CupsTestServer.h"

namespace cvp::test {

// The job lines of `lpstat -W <which> -o` ("all", "completed", "not-completed").
std::vector<std::string> CupsJobLines(const CupsTestServer& server, const std::string& which);

// The document of the newest job as the program sent it, before any filter
// of the queue worked on it (the spool keeps it); empty when there is none.
std::string LastJobDocument(const CupsTestServer& server);

// The number of the newest job the server knows; 0 when there is none.
int LastJobId(const CupsTestServer& server);

// A job's attributes as the server holds them, asked with ipptool's
// Get-Job-Attributes: name to value (several values joined by ",");
// empty when ipptool cannot ask.
std::map<std::string, std::string> JobAttributes(const CupsTestServer& server, int jobId);

// Waits until no job is pending or printing, for at most the given time;
// true when the queues are idle.
bool WaitUntilJobsDone(const CupsTestServer& server, int seconds = 60);

}  // namespace cvp::test
