/*
 * Loads a module into a libxmp context of its own, takes the facts while its player runs, then
 * undoes each step in reverse. After a failed load only the context is freed, and the defaults
 * return.
 */
#include "module_facts.h"

#include <xmp.h>

ModuleFacts ReadModuleFacts(const std::string& path) {
    ModuleFacts facts;
    xmp_context context = xmp_create_context();
    if (xmp_load_module(context, path.c_str()) == 0) {
        xmp_start_player(context, 44100, 0);
        xmp_module_info moduleInfo;
        xmp_get_module_info(context, &moduleInfo);
        xmp_frame_info frameInfo;
        xmp_get_frame_info(context, &frameInfo);
        facts.loaded = true;
        // Copied now, because mod points into data that xmp_release_module frees.
        facts.type = moduleInfo.mod->type;
        facts.channels = moduleInfo.mod->chn;
        facts.length = moduleInfo.mod->len;
        facts.restart = moduleInfo.mod->rst;
        facts.totalTimeMs = frameInfo.total_time;
        xmp_end_player(context);
        xmp_release_module(context);
    }
    xmp_free_context(context);
    return facts;
}
