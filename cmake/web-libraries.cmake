# What every program of the web build links with. SDL2 built for emscripten calls two of
# emscripten's JavaScript library functions that a program must ask for by name: the one that
# resumes an AudioContext on the first key press or click, and dynCall. Their names start with
# "$", which CMake would expand, so they reach emcc through a response file.
set(web_library_functions ${CMAKE_BINARY_DIR}/web-library-functions.rsp)
file(WRITE ${web_library_functions}
     "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['$autoResumeAudioContext','$dynCall']\n")
add_link_options("@${web_library_functions}")
