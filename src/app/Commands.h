#pragma once
// One function per headless action; each returns the process exit status
// (0 success, 1 error reported on standard error).

#include <exception>
#include <string>

#include "app/CommandLine.h"

namespace cvp::app {

int RunVersion(const CliOptions& options);
// --version alone, which the program answers without loading its core.
int PrintVersion();
int RunListPrinters(const CliOptions& options);
int RunEmfDir(const CliOptions& options);
int RunText(const CliOptions& options);
int RunPdf(const CliOptions& options);
// Exit 1 when any of the files failed, each named in its own error line.
int RunPdfDir(const CliOptions& options);
int RunEmf2Pdf(const CliOptions& options);
int RunPrint(const CliOptions& options);
// Exit 0 when the text is found, 1 when not (or on an error).
int RunFind(const CliOptions& options);

// Prints "cvpreview: <subject>: <reason>" as one line and returns 1.
int ReportError(const std::string& subject, const std::string& reason);
// The reason an error line gives for an exception ("out of memory" for
// std::bad_alloc, whose own text means nothing to a user).
std::string FailureReason(const std::exception& e);

}  // namespace cvp::app
