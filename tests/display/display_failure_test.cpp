// The set-up steps' rule, shared by every display: which statuses end the set-up, and the message
// each step ends it with.
#include <gtest/gtest.h>

#include "display/display_failure.h"

namespace {

struct StepCase {
    DisplayStep step;
    const char* message;
    // DirectDrawCreate and SetCooperativeLevel are tested against DD_OK.
    bool positiveFails;
};

const StepCase steps[] = {
    {DisplayStep::createDisplayObject, "Couldn't create DirectDraw object. Error = 0x%x", true},
    {DisplayStep::setCooperativeLevel, "Couldn't set cooperative level. Error = 0x%x", true},
    {DisplayStep::setDisplayMode, "Couldn't set display mode. Error = 0x%x", false},
    {DisplayStep::getCapabilities, "Couldn't get video card capabilities. Error = 0x%x", false},
    {DisplayStep::createPrimary, "Couldn't create primary surface. Error = 0x%x", false},
    {DisplayStep::findBackBuffer, "Couldn't find the back buffer. Error = 0x%x", false},
};

TEST(DisplayStep, EachStepFailsWithItsOwnMessageAndTheStatusItGave) {
    for (const StepCase& c : steps) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(CheckStep(c.step, statusOk), std::nullopt);

        const auto failure = CheckStep(c.step, statusNotImplemented);
        ASSERT_TRUE(failure.has_value());
        EXPECT_STREQ(failure->message, c.message);
        EXPECT_EQ(failure->status, statusNotImplemented);

        const DisplayFailure direct = StepFailure(c.step, statusOutOfMemory);
        EXPECT_STREQ(direct.message, c.message);
        EXPECT_EQ(direct.status, statusOutOfMemory);
    }
}

TEST(DisplayStep, APositiveStatusEndsOnlyTheTwoStepsTestedAgainstZero) {
    // A success code other than zero (S_FALSE, 1) passes FAILED but not a test against DD_OK.
    constexpr Status successButNotOk = 1;
    for (const StepCase& c : steps) {
        SCOPED_TRACE(c.message);
        const auto failure = CheckStep(c.step, successButNotOk);
        EXPECT_EQ(failure.has_value(), c.positiveFails);
        if (failure) {
            EXPECT_EQ(failure->status, successButNotOk);
        }
    }
}

} // namespace
