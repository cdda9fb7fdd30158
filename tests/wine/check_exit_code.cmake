# Runs a program through the Wine runner and checks that its exit code and output come back.
# Usage: cmake -DRUNNER=<runner;args> -DPROGRAM=<exe> -DCODE=<n> -DEXPECTED=<n> -P ...
execute_process(COMMAND ${RUNNER} ${PROGRAM} ${CODE}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result STREQUAL EXPECTED)
    message(FATAL_ERROR "exit code ${result}, expected ${EXPECTED}\n${output}\n${errors}")
endif()
if(NOT output MATCHES "exit_with: standard output" OR NOT errors MATCHES "exit_with: standard error")
    message(FATAL_ERROR "output lost:\nstdout: ${output}\nstderr: ${errors}")
endif()
