// The shipped programs' answer: every call is made. It is alone in its file so that a test
// program's own InjectedFault (tests/faults) takes its place at link time.
#include "display/injected_fault.h"

Status InjectedFault(FaultPoint) {
    return statusOk;
}
