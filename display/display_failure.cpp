/*
 * Turns a set-up step and its status into a failure record, taking both the message and the
 * failure test from one table.
 */
#include "display/display_failure.h"

#include <array>
#include <cstddef>

namespace {

struct StepRule {
    const char* message;
    // DirectDrawCreate and SetCooperativeLevel are checked against DD_OK, the rest with FAILED.
    bool anyNonZeroFails;
};

// Indexed by the value of DisplayStep, so the rows must stay in the enum's order.
constexpr std::array<StepRule, 6> stepRules{{
    {"Couldn't create DirectDraw object. Error = 0x%x", true},
    {"Couldn't set cooperative level. Error = 0x%x", true},
    {"Couldn't set display mode. Error = 0x%x", false},
    {"Couldn't get video card capabilities. Error = 0x%x", false},
    {"Couldn't create primary surface. Error = 0x%x", false},
    {"Couldn't find the back buffer. Error = 0x%x", false},
}};

const StepRule& RuleOf(DisplayStep step) {
    return stepRules[static_cast<std::size_t>(step)];
}

} // namespace

DisplayFailure StepFailure(DisplayStep step, Status status) {
    return DisplayFailure{RuleOf(step).message, status};
}

std::optional<DisplayFailure> CheckStep(DisplayStep step, Status status) {
    // A status of 1 fails setCooperativeLevel but passes setDisplayMode, where only a negative one
    // counts.
    const bool failed = RuleOf(step).anyNonZeroFails ? status != statusOk : Failed(status);
    if (failed) {
        return StepFailure(step, status);
    }
    return std::nullopt;
}
