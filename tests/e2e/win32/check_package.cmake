# Packs the build with cpack, unpacks the zip into a fresh folder and runs the end-to-end test
# of the demo on the unpacked files: the package alone must be enough to run it.
# Usage: cmake -DBUILD_DIR=<dir> -DWORK_DIR=<dir> -DRUNNER=<runner;args> -DTEST_PROGRAM=<exe>
#        -P check_package.cmake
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
set(ENV{VORNIX_PACKAGE_DIR} "Z:${WORK_DIR}/unpacked/vornix")
execute_process(COMMAND ${RUNNER} ${TEST_PROGRAM} --gtest_filter=VornixExe.*
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the unpacked demo failed its end-to-end test (${result})")
endif()
