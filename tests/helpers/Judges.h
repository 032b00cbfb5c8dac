#pragma once
// A missing judge (an outside program that checks what we wrote, a real
// print server, the third-party test files) leaves a test unable to judge.
// On a developer's machine the test then skips and names what is missing;
// under CI (the CI environment variable set) it fails instead, so that a
// green run never had its strongest checks switched off.
//
//   if (!HaveTool("qpdf"))
//       CVP_MISSING_JUDGE() << "qpdf is not installed";

#include <gtest/gtest.h>

namespace cvp::test {

// True when the CI environment variable is set (and not "0" or "false").
bool InCi();

// A skip on a developer's machine, a failure under CI.
::testing::TestPartResult::Type MissingJudgeOutcome();

// The line that heads the message: what happened and why.
const char* MissingJudgeHeading();

}  // namespace cvp::test

// Ends the test (or SetUp) like GTEST_SKIP(); stream the reason into it.
#define CVP_MISSING_JUDGE()                                                                  \
    return ::testing::internal::AssertHelper(::cvp::test::MissingJudgeOutcome(), __FILE__,   \
                                             __LINE__, ::cvp::test::MissingJudgeHeading()) = \
               ::testing::Message()

// The third-party metafiles live outside the repository (../shared/fixtures
// from its top folder), so a clone elsewhere, CI's included, may lack them:
// their absence stays a skip everywhere, with the place looked at.
#define CVP_MISSING_FIXTURES() GTEST_SKIP() << "third-party fixtures missing: "
