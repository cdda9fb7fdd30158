# Packs the build with cpack and unpacks the zip into WORK_DIR/unpacked, where the end-to-end
# tests of the demo then run on the unpacked files: the package alone must be enough to run it.
# It holds the program, the plug-in, the module, README.txt and the notices (whose contents
# tests/packaging checks), and nothing else; the program carries its icon and its version.
# Usage: cmake -DBUILD_DIR=<dir> -DWORK_DIR=<dir> -DVERSION=<version> -P check_package.cmake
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
file(GLOB unpacked RELATIVE ${WORK_DIR}/unpacked ${WORK_DIR}/unpacked/*/*)
list(SORT unpacked)
if(NOT unpacked STREQUAL "vornix/LICENSE.txt;vornix/NOTICES.txt;vornix/README.txt;vornix/licences;vornix/npmod32.dll;vornix/vobbel.mod;vornix/vornix.exe")
    message(FATAL_ERROR "the package holds: ${unpacked}")
endif()

# The icon group that the window class loads (IDI_APPLICATION, 32512) and a version resource
# with the release's version, as icoutils' wrestool reads them.
set(exe ${WORK_DIR}/unpacked/vornix/vornix.exe)
execute_process(COMMAND wrestool --list ${exe} OUTPUT_VARIABLE resources)
if(NOT resources MATCHES "--type=14 --name=32512 " OR NOT resources MATCHES "--type=16 ")
    message(FATAL_ERROR "vornix.exe lacks its icon or version resource:\n${resources}")
endif()
execute_process(COMMAND wrestool --extract --raw --type=16 ${exe} COMMAND strings -el
                OUTPUT_VARIABLE version_strings)
if(NOT version_strings MATCHES "FileVersion\n${VERSION}\n" OR
   NOT version_strings MATCHES "ProductVersion\n${VERSION}\n")
    message(FATAL_ERROR "vornix.exe's version resource does not say ${VERSION}:\n${version_strings}")
endif()
