# Run at install time (install(SCRIPT)): writes the Debian package's NOTICES, naming for each
# installed program and plug-in the Debian packages of the libraries it links, found from the
# installed files themselves (their NEEDED entries), with each package's copyright file.
# Expects PRIVATE_DIR and NOTICES (paths under the install prefix).
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
execute_process(COMMAND ldconfig -p OUTPUT_VARIABLE cache)
string(REPLACE "\n" ";" cache "${cache}")

# The file the dynamic loader takes for SONAME (64-bit), from ldconfig's cache.
function(library_file soname variable)
    foreach(line IN LISTS cache)
        string(FIND "${line}" "\t${soname} (" start)
        string(FIND "${line}" "x86-64" wide)
        if(start EQUAL 0 AND NOT wide EQUAL -1)
            string(REGEX REPLACE ".* => " "" path "${line}")
            get_filename_component(path ${path} REALPATH)
            set(${variable} ${path} PARENT_SCOPE)
            return()
        endif()
    endforeach()
    message(FATAL_ERROR "the loader does not know ${soname}")
endfunction()
file(GLOB programs "${root}/${PRIVATE_DIR}/*")
list(SORT programs)
set(text "Vornix: which libraries each program links, under which licences

The programs, the plug-in and the music module are the Vornix developers' own work under
the MIT licence (see copyright). They link these libraries of Debian's, installed as this
package's dependencies; each package's copyright file holds its copyright and licences.
")
foreach(program IN LISTS programs)
    execute_process(COMMAND objdump -p ${program} OUTPUT_VARIABLE headers RESULT_VARIABLE result
                    ERROR_QUIET)
    if(NOT result EQUAL 0)
        continue() # not an ELF file: the module
    endif()
    get_filename_component(name ${program} NAME)
    string(APPEND text "\n${name}:\n")
    string(REGEX MATCHALL "NEEDED +[^\n]+" needed "${headers}")
    foreach(entry IN LISTS needed)
        string(REGEX REPLACE "NEEDED +" "" soname "${entry}")
        library_file(${soname} library)
        execute_process(COMMAND dpkg-query --search ${library} OUTPUT_VARIABLE owner
                        RESULT_VARIABLE result ERROR_QUIET)
        if(NOT result EQUAL 0)
            string(REGEX REPLACE "^/usr" "" library ${library})
            execute_process(COMMAND dpkg-query --search ${library} OUTPUT_VARIABLE owner
                            RESULT_VARIABLE result)
        endif()
        string(REGEX REPLACE ":.*" "" package "${owner}")
        execute_process(COMMAND dpkg-query --show [=[--showformat=${source:Package} ${source:Version}]=] ${package}:amd64
                        OUTPUT_VARIABLE source)
        set(licence "")
        file(STRINGS /usr/share/doc/${package}/copyright licences REGEX "^License: " LIMIT_COUNT 1)
        if(licences)
            string(REPLACE "License: " "" licence "${licences}")
            set(licence ", ${licence}")
        endif()
        string(APPEND text "  ${soname}: Debian package ${package} (source ${source}${licence}),\n"
                           "    /usr/share/doc/${package}/copyright\n")
    endforeach()
endforeach()
string(APPEND text "
vornix-capture links FFmpeg's libraries, which Debian builds with GPL parts (libx264 among
them): vornix-capture as a whole is under the GNU GPL, version 2 or later.
")
file(WRITE "${root}/${NOTICES}" "${text}")
