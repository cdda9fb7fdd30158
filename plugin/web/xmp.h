// libxmp's header for the web build. Built for emscripten, libxmp's xmp.h includes
// <emscripten.h> inside its extern "C" block, where emscripten's C++ declarations do not
// compile; included here first, its include guard keeps xmp.h from including it again.
#pragma once
// A system header as far as warnings go: #include_next is an extension.
#pragma GCC system_header

#include <emscripten.h>

#include_next <xmp.h>
