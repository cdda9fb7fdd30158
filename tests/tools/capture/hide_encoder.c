/* Loaded into vornix-capture with LD_PRELOAD by the tests: FFmpeg without the encoder named in
   VORNIX_HIDDEN_ENCODER, as on a machine whose FFmpeg was built without it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

struct AVCodec;

const struct AVCodec* avcodec_find_encoder_by_name(const char* name) {
    typedef const struct AVCodec* (*FindEncoder)(const char*);
    const char* hidden = getenv("VORNIX_HIDDEN_ENCODER");
    if (hidden != NULL && name != NULL && strcmp(hidden, name) == 0) {
        return NULL;
    }
    FindEncoder real;
    /* POSIX guarantees that a function's address survives dlsym's void pointer. */
    void* found = dlsym(RTLD_NEXT, "avcodec_find_encoder_by_name");
    memcpy(&real, &found, sizeof real);
    return real != NULL ? real(name) : NULL;
}
