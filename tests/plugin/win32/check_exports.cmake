# The plug-in exports exactly the names of its definition file, undecorated (no _Name@n forms).
# The file itself is held to the list of exports by the native build's ExportList test.
# Usage: cmake -DOBJDUMP=<objdump> -DLIBRARY=<npmod32.dll> -DDEFINITIONS=<npmod32.def>
#        -P check_exports.cmake
execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} RESULT_VARIABLE result OUTPUT_VARIABLE dump)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p ${LIBRARY} failed")
endif()
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n([^\n]+\n)+" table "${dump}")
string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" entries "${table}")
list(TRANSFORM entries REPLACE "^.*[0-9]. " "")
list(SORT entries)
file(STRINGS ${DEFINITIONS} expected REGEX "^[ \t]+[A-Za-z_]+ = ")
list(TRANSFORM expected REPLACE "^[ \t]+([A-Za-z_]+) = .*" "\\1")
list(SORT expected)
if(NOT expected)
    message(FATAL_ERROR "no exports listed in ${DEFINITIONS}")
endif()
if(NOT entries STREQUAL expected)
    message(FATAL_ERROR "exports of ${LIBRARY}:\n  ${entries}\nexpected:\n  ${expected}")
endif()
message(STATUS "${LIBRARY} exports ${entries}")
