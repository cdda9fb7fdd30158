# Makes the build's release artefact with cpack into WORK_DIR, as scripts/package does, for the
# tests that open it. Usage: cmake -DBUILD_DIR=<dir> -DWORK_DIR=<dir> -DARTEFACT=<name> -P ...
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_CPACK_COMMAND} -B ${WORK_DIR}
    WORKING_DIRECTORY ${BUILD_DIR} RESULT_VARIABLE result OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT EXISTS ${WORK_DIR}/${ARTEFACT})
    message(FATAL_ERROR "cpack did not make ${ARTEFACT} (${result}):\n${output}")
endif()
