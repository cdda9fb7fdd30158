/*
 * Counts the calls made at each fault point and answers the one chosen call with its failure
 * status, all others with statusOk. InjectedFault reads VORNIX_FAULT on its first call unless
 * InjectFault ran before it, so a choice made in the program wins over the environment. Each
 * InjectFault replaces the previous fault and restarts the counting from 1.
 */
#include "injected_faults.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The order has to match the FaultPoint enumerators, because ReadEnvironment casts a name's index
// straight to that type.
constexpr std::array<const char*, 6> pointNames{
    "display-step", "offscreen-surface", "asset", "create-palette", "attach-palette", "flip",
};

struct Fault {
    bool chosen = false;
    FaultPoint point = FaultPoint::displayStep;
    int number = 0;
    Status status = statusOk;
};

Fault fault;
bool environmentRead = false;
std::array<int, pointNames.size()> calls{};

// A fault named in the environment that cannot be read ends the program: a test that meant to
// see a failure must not pass on a run without one.
void ReadEnvironment() {
    environmentRead = true;
    const char* text = std::getenv("VORNIX_FAULT");
    if (text == nullptr || text[0] == '\0') {
        return;
    }
    const char* colon = std::strchr(text, ':');
    int number = 0;
    unsigned long status = 0;
    for (std::size_t point = 0; colon != nullptr && point < pointNames.size(); ++point) {
        const std::size_t length = std::strlen(pointNames[point]);
        // The lengths are compared first, so a mere beginning of a name is no match: in
        // asset:2:8876fa0c the colon stands at 5, the length of asset.
        if (static_cast<std::size_t>(colon - text) == length &&
            std::strncmp(text, pointNames[point], length) == 0 &&
            std::sscanf(colon + 1, "%d:%lx", &number, &status) == 2 && number > 0 && status != 0) {
            InjectFault(static_cast<FaultPoint>(point), number, static_cast<Status>(status));
            return;
        }
    }
    std::fprintf(stderr, "VORNIX_FAULT=%s names no fault\n", text);
    std::exit(3);
}

} // namespace

void InjectFault(FaultPoint point, int number, Status status) {
    environmentRead = true;
    fault = Fault{true, point, number, status};
    calls = {};
}

Status InjectedFault(FaultPoint point) {
    if (!environmentRead) {
        ReadEnvironment();
    }
    const int call = ++calls[static_cast<std::size_t>(point)];
    if (fault.chosen && fault.point == point && fault.number == call) {
        return fault.status;
    }
    return statusOk;
}
