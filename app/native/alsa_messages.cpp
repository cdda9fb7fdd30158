#include "app/native/alsa_messages.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>

namespace {

// alsa-lib's snd_lib_error_handler_t, declared here so that the program needs no ALSA headers.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

bool sayFirstMessage = false;

void TakeAlsaMessage(const char*, int, const char*, int, const char* format, ...) {
    if (!sayFirstMessage) {
        return;
    }
    sayFirstMessage = false;
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    std::fprintf(stderr, "vornix: ALSA says: %s (its further messages are not shown)\n", text);
}

} // namespace

void QuietAlsaMessages(bool verbose) {
    // SDL opens alsa-lib by the same name when it looks for a sound device, and so gets this
    // same copy of it, whose error handler is set here. It stays loaded for the program's life.
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return;
    }
    auto setHandler =
        reinterpret_cast<SetAlsaErrorHandler>(dlsym(library, "snd_lib_error_set_handler"));
    if (setHandler != nullptr) {
        sayFirstMessage = verbose;
        setHandler(TakeAlsaMessage);
    }
}
