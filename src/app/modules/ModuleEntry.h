#pragma once
// What the program calls in a module it loads: the arguments after the
// program's path, and the exit status back.

extern "C" {
using CvpModuleEntry = int (*)(const char* argv0, int count, const char* const* args);
}

#define CVP_MODULE_EXPORT extern "C" __attribute__((visibility("default")))
