# Fails when a C++ file of the project is not laid out as .clang-format says.
# Usage: cmake -DSOURCE_DIR=<repo> -DCLANG_FORMAT=<program> -P check_format.cmake
set(folders app assets bench demo display music plugin tests tools)
set(patterns "")
foreach(folder IN LISTS folders)
    list(APPEND patterns ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
endforeach()
file(GLOB_RECURSE sources ${patterns})
if(NOT sources)
    message(FATAL_ERROR "no sources found under ${SOURCE_DIR}")
endif()
execute_process(
    COMMAND ${CLANG_FORMAT} --dry-run --Werror --style=file ${sources}
    WORKING_DIRECTORY ${SOURCE_DIR}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "files above differ from .clang-format; run clang-format -i on them")
endif()
