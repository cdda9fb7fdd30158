// In a browser the box is the page's own alert, shown by no process of the program's: there is
// nothing to end with the program, and no signal to end it.
#include "app/native/message_box_guard.h"

MessageBoxGuard::MessageBoxGuard() = default;

MessageBoxGuard::~MessageBoxGuard() = default;
