# Packs the build with cpack and unpacks the zip into WORK_DIR/unpacked, where the end-to-end
# tests of the demo then run on the unpacked files: the package alone must be enough to run it.
# It holds the program, the plug-in and the module, and nothing else.
# Usage: cmake -DBUILD_DIR=<dir> -DWORK_DIR=<dir> -P check_package.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/unpacked)
execute_process(COMMAND ${CMAKE_CPACK_COMMAND} -G ZIP -B ${WORK_DIR}
    WORKING_DIRECTORY ${BUILD_DIR} RESULT_VARIABLE result OUTPUT_VARIABLE output)
file(GLOB packages ${WORK_DIR}/vornix-*-win32.zip)
if(NOT result EQUAL 0 OR NOT packages)
    message(FATAL_ERROR "cpack failed (${result}):\n${output}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${packages}
    WORKING_DIRECTORY ${WORK_DIR}/unpacked RESULT_VARIABLE result)
file(GLOB_RECURSE unpacked RELATIVE ${WORK_DIR}/unpacked ${WORK_DIR}/unpacked/*)
list(SORT unpacked)
if(NOT unpacked STREQUAL "vornix/npmod32.dll;vornix/vobbel.mod;vornix/vornix.exe")
    message(FATAL_ERROR "the package holds: ${unpacked}")
endif()
