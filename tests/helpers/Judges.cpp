/*
 * Decides how a missing judge ends a test: a skip on a developer's machine, a failure under CI.
 */
#include "helpers/Judges.h"

#include <cstdlib>
#include <string>

namespace cvp::test {

// Unset, empty, "0" and "false" mean no CI; any other text, "1" or "False" included, means CI.
bool InCi() {
    const char* value = std::getenv("CI");
    if (value == nullptr)
        return false;
    const std::string text = value;
    return !text.empty() && text != "0" && text != "false";
}

::testing::TestPartResult::Type MissingJudgeOutcome() {
    return InCi() ? ::testing::TestPartResult::kFatalFailure : ::testing::TestPartResult::kSkip;
}

const char* MissingJudgeHeading() {
    return InCi() ? "a judge is missing, and under CI every judge must run "
                    "(scripts/install-deps.sh installs them):"
                  : "skipped for want of a judge (under CI this fails):";
}

}  // namespace cvp::test
