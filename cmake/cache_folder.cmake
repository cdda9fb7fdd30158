# The folder where the build keeps what it makes from source, as scripts/cache-folder names it
# for the scripts that fill it. Toolchain files include this too, before any project exists.
function(vornix_cache_folder result)
    execute_process(COMMAND ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../scripts/cache-folder
        OUTPUT_VARIABLE folder OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR folder STREQUAL "")
        message(FATAL_ERROR "scripts/cache-folder could not name the cache folder")
    endif()
    set(${result} "${folder}" PARENT_SCOPE)
endfunction()

# Configure builds a library the cache folder lacks with the script that makes it (which may
# take minutes, and says what it does), and stops with one line naming the script if it fails.
function(vornix_build_missing script)
    message(STATUS "Not built yet: running scripts/${script}")
    execute_process(COMMAND ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../scripts/${script}
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "scripts/${script} failed (its output is above); run it again once "
                            "what it says is mended")
    endif()
endfunction()
