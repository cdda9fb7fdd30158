# The plug-in exports exactly the eight ModPlug_ names, undecorated (no _Name@n forms).
# Usage: cmake -DOBJDUMP=<objdump> -DLIBRARY=<npmod32.dll> -P check_exports.cmake
execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} RESULT_VARIABLE result OUTPUT_VARIABLE dump)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p ${LIBRARY} failed")
endif()
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n([^\n]+\n)+" table "${dump}")
string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" entries "${table}")
list(TRANSFORM entries REPLACE "^.*[0-9]. " "")
list(SORT entries)
set(expected ModPlug_CreateEx ModPlug_Destroy ModPlug_GetVUMeter ModPlug_Load ModPlug_Play
    ModPlug_SetCurrentPosition ModPlug_SetWindow ModPlug_Stop)
if(NOT entries STREQUAL expected)
    message(FATAL_ERROR "exports of ${LIBRARY}:\n  ${entries}\nexpected:\n  ${expected}")
endif()
message(STATUS "${LIBRARY} exports ${entries}")
