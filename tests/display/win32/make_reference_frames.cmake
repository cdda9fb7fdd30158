# Renders the reference frames with the native build's vornix-capture.
# Usage: cmake -DTOOL=<vornix-capture> -DFRAMES=<n> -DOUTPUT=<frames.raw> -P ...
if(NOT EXISTS "${TOOL}")
    message(FATAL_ERROR "No vornix-capture at ${TOOL}: build the native preset first "
                        "(cmake --preset native && cmake --build --preset native), or set "
                        "VORNIX_CAPTURE_TOOL")
endif()
execute_process(COMMAND ${TOOL} --frames 1-${FRAMES} --raw ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TOOL} failed: ${result}")
endif()
