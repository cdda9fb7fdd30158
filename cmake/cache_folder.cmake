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
