# A program run after one that left something behind in the same place (a changed display mode,
# a process still running) finds none of it.
# Usage: cmake -DRUNNER=<runner;args> -DPROGRAM=<leave_behind.exe> -P ...
set(ENV{VORNIX_WINE_PLACE} 1)
foreach(step change-mode expect-clean leave-process expect-clean)
    execute_process(COMMAND ${RUNNER} ${PROGRAM} ${step}
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${step}: exit code ${result}\n${output}\n${errors}")
    endif()
endforeach()
