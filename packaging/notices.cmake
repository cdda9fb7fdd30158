# The licence notices of a build that carries third-party code inside its own files (the
# Windows zip, the web page). Each component's copyright file is the one Debian ships for it,
# copied as it is from the installed package or the unpacked source package, with the common
# licence texts it refers to (/usr/share/common-licenses, which Windows and browsers lack);
# NOTICES.txt says what is inside which file, under which licence, and where its source is.

set(notices_dir ${PROJECT_BINARY_DIR}/notices)
file(REMOVE_RECURSE ${notices_dir})
set_property(GLOBAL PROPERTY vornix_notices "")

# vornix_notice(NAME name INSIDE "file, ..." LICENCE "short name" COPYRIGHT file SOURCE "text")
function(vornix_notice)
    cmake_parse_arguments(PARSE_ARGV 0 notice "" "NAME;INSIDE;LICENCE;COPYRIGHT;SOURCE" "")
    if(NOT EXISTS "${notice_COPYRIGHT}")
        message(FATAL_ERROR "no copyright file for ${notice_NAME}: ${notice_COPYRIGHT}")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${notice_COPYRIGHT})
    configure_file(${notice_COPYRIGHT} ${notices_dir}/licences/${notice_NAME}.txt COPYONLY)
    file(STRINGS ${notice_COPYRIGHT} references REGEX "/usr/share/common-licenses/")
    foreach(line IN LISTS references)
        string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+]" paths
               "${line}")
        foreach(path IN LISTS paths)
            get_filename_component(licence ${path} NAME)
            configure_file(${path} ${notices_dir}/licences/${licence}.txt COPYONLY)
        endforeach()
    endforeach()
    string(CONCAT entry "${notice_NAME}, inside ${notice_INSIDE}\n"
        "  Licence: ${notice_LICENCE}\n"
        "  Copyright and licence texts: licences/${notice_NAME}.txt\n"
        "  Source: ${notice_SOURCE}\n\n")
    set_property(GLOBAL APPEND_STRING PROPERTY vornix_notices "${entry}")
endfunction()

# The Debian version of the source package unpacked in FOLDER (FOLDER/debian/changelog).
function(vornix_debian_source_version folder variable)
    file(STRINGS ${folder}/debian/changelog first LIMIT_COUNT 1)
    if(NOT first MATCHES "^([a-z0-9.+-]+) \\(([^)]+)\\)")
        message(FATAL_ERROR "cannot read the version of ${folder}/debian/changelog")
    endif()
    set(${variable} "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}" PARENT_SCOPE)
endfunction()

# The Debian package that installed FILE: sets PREFIX_package, PREFIX_copyright (its copyright
# file) and PREFIX_source (its source package and version).
function(vornix_debian_package_of file prefix)
    get_filename_component(real ${file} REALPATH)
    execute_process(COMMAND dpkg-query --search ${real} OUTPUT_VARIABLE owner
                    RESULT_VARIABLE result OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT result EQUAL 0 OR NOT owner MATCHES "^([^:, ]+(:[a-z0-9]+)?): ")
        message(FATAL_ERROR "no Debian package holds ${real}")
    endif()
    set(package ${CMAKE_MATCH_1})
    execute_process(COMMAND dpkg-query --show [=[--showformat=${source:Package} ${source:Version}]=]
                            ${package}
                    OUTPUT_VARIABLE source OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REGEX REPLACE ":.*" "" name ${package})
    set(${prefix}_package ${name} PARENT_SCOPE)
    set(${prefix}_copyright /usr/share/doc/${name}/copyright PARENT_SCOPE)
    set(${prefix}_source "${source}" PARENT_SCOPE)
endfunction()

# Installs LICENSE.txt, NOTICES.txt and licences/ into DESTINATION. OWN names the files that are
# the project's own work.
function(vornix_install_notices destination own)
    get_property(components GLOBAL PROPERTY vornix_notices)
    file(WRITE ${notices_dir}/NOTICES.txt
        "Vornix ${PROJECT_VERSION}: what is inside, and under which licences\n\n"
        "${own}\n"
        "  The Vornix developers' own work (code, artwork and music), under the MIT licence:\n"
        "  LICENSE.txt. Its source: the Vornix repository, tagged ${PROJECT_VERSION}.\n\n"
        "Third-party code inside them, each under its own licence:\n\n${components}")
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${destination} RENAME LICENSE.txt)
    install(FILES ${notices_dir}/NOTICES.txt DESTINATION ${destination})
    install(DIRECTORY ${notices_dir}/licences DESTINATION ${destination})
endfunction()
