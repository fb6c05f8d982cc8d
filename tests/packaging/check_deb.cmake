# Builds the package into WORK_DIR and checks what it installs and declares, the program's
# stripping and hardening, and the verdicts of lintian, desktop-file-validate and appstreamcli.
foreach(tool LINTIAN DESKTOP_FILE_VALIDATE APPSTREAMCLI READELF XVFB_RUN)
    if(NOT ${tool} OR ${tool} MATCHES "-NOTFOUND$")
        message(FATAL_ERROR "${tool} is missing: `make deps` installs lintian, desktop-file-utils, appstream, binutils and xvfb")
    endif()
endforeach()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cpack failed:\n${output}")
endif()
file(GLOB packages ${WORK_DIR}/leafcupboard-lite_*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one leafcupboard-lite_*.deb in ${WORK_DIR}, found: ${packages}")
endif()
# The debug information, kept apart from the program.
file(GLOB debug_packages ${WORK_DIR}/leafcupboard-lite-dbgsym_*.ddeb)
if(NOT debug_packages)
    message(FATAL_ERROR "no leafcupboard-lite-dbgsym package beside ${packages}")
endif()
execute_process(COMMAND ${DPKG_DEB} -c ${debug_packages} OUTPUT_VARIABLE debug_files)
if(NOT debug_files MATCHES "usr/lib/debug/\\.build-id/[0-9a-f][0-9a-f]/[0-9a-f]+\\.debug")
    message(FATAL_ERROR "the -dbgsym package holds no debug file:\n${debug_files}")
endif()

execute_process(COMMAND ${DPKG_DEB} -c ${packages} OUTPUT_VARIABLE files RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -c failed")
endif()
foreach(expected
        "./usr/bin/leafcupboard-lite"
        "./usr/share/leafcupboard-lite/manual/index.html"
        "./usr/share/applications/leafcupboard-lite.desktop"
        "./usr/share/metainfo/org.leafcupboard.lite.metainfo.xml"
        "./usr/share/man/man1/leafcupboard-lite.1.gz"
        "./usr/share/doc/leafcupboard-lite/copyright"
        "./usr/share/doc/leafcupboard-lite/changelog.gz"
        "./usr/share/icons/hicolor/scalable/apps/leafcupboard-lite.svg"
        "./usr/share/icons/hicolor/48x48/apps/leafcupboard-lite.png"
        "./usr/share/icons/hicolor/256x256/apps/leafcupboard-lite.png")
    string(FIND "${files}" "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the package lacks ${expected}:\n${files}")
    endif()
endforeach()
# The program is executable for everyone; nothing lands outside /usr.
string(REGEX MATCH "-rwxr-xr-x[^\n]*usr/bin/leafcupboard-lite" executable "${files}")
if(NOT executable)
    message(FATAL_ERROR "usr/bin/leafcupboard-lite is not mode 755:\n${files}")
endif()
string(REGEX MATCHALL "\\./[^ \n]*" paths "${files}")
foreach(path IN LISTS paths)
    if(NOT path MATCHES "^\\./(usr(/.*)?)?$")
        message(FATAL_ERROR "the package installs outside /usr: ${path}")
    endif()
endforeach()

foreach(field Package Version Architecture Depends Maintainer Description)
    execute_process(COMMAND ${DPKG_DEB} -f ${packages} ${field} OUTPUT_VARIABLE value
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(control_${field} "${value}")
    if(value STREQUAL "")
        message(FATAL_ERROR "the control field ${field} is empty")
    endif()
endforeach()
if(NOT control_Package STREQUAL "leafcupboard-lite")
    message(FATAL_ERROR "Package is '${control_Package}'")
endif()
foreach(dependency libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins)
    string(FIND "${control_Depends}" "${dependency}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "Depends lacks ${dependency}: ${control_Depends}")
    endif()
endforeach()

# The installed files, unpacked, for the checks below.
set(tree ${WORK_DIR}/tree)
execute_process(COMMAND ${DPKG_DEB} -x ${packages} ${tree} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -x failed")
endif()

# Stripped, and built the way Debian hardens its programs: a position-independent executable,
# relocations read-only and bound at start, fortified libc calls, the stack protector.
set(program ${tree}/usr/bin/leafcupboard-lite)
execute_process(COMMAND ${READELF} -W -h -l -d -S --dyn-syms ${program} OUTPUT_VARIABLE elf)
foreach(check
        "not stripped|\\.debug_info|\\.symtab"
        "!Type: +DYN"
        "!GNU_RELRO"
        "!\\(FLAGS_1\\)[^\n]*NOW"
        "!\\(FLAGS_1\\)[^\n]*PIE"
        "!__[a-z_]+_chk@"
        "!__stack_chk_fail"
        "!\\.gnu_debuglink")
    if(check MATCHES "^!(.*)")
        if(NOT elf MATCHES "${CMAKE_MATCH_1}")
            message(FATAL_ERROR "the installed program lacks ${CMAKE_MATCH_1} (readelf)")
        endif()
    elseif(elf MATCHES "${check}")
        message(FATAL_ERROR "the installed program is not stripped: it has ${CMAKE_MATCH_0}")
    endif()
endforeach()
file(SIZE ${program} program_size)
message(STATUS "installed program: ${program_size} bytes")

# The unpacked program, run as installed (bin/ with share/leafcupboard-lite/ beside it, a
# folder this test may write, as root may write /usr/bin), keeps its notes in the user's data
# folder and leaves its own folder alone.
set(home ${WORK_DIR}/home)
file(MAKE_DIRECTORY ${home})
execute_process(COMMAND ${CMAKE_COMMAND} -E env HOME=${home} XDG_DATA_HOME=${home}/data LEAFCUPBOARD_TRACE=
                        ${XVFB_RUN} -a timeout 8 ${program}
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
if(NOT EXISTS ${home}/data/leafcupboard-lite/Column1.xml OR NOT EXISTS ${home}/data/leafcupboard-lite/01-01-Category.lcw)
    message(FATAL_ERROR "the installed program made no notes in ${home}/data/leafcupboard-lite (exit ${result})")
endif()
file(GLOB beside_program ${tree}/usr/bin/*)
if(NOT beside_program STREQUAL program)
    message(FATAL_ERROR "the installed program wrote into its own folder: ${beside_program}")
endif()

execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${tree}/usr/share/applications/leafcupboard-lite.desktop
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate:\n${output}")
endif()

execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --pedantic
                        ${tree}/usr/share/metainfo/org.leafcupboard.lite.metainfo.xml
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate:\n${output}")
endif()

# lintian refuses to run as root unless told it may.
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
set(lintian_options --fail-on error,warning --tag-display-limit 0)
if(uid STREQUAL "0")
    list(APPEND lintian_options --allow-root)
endif()
execute_process(COMMAND ${LINTIAN} ${lintian_options} ${packages}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR output MATCHES "(^|\n)[EW]: ")
    message(FATAL_ERROR "lintian:\n${output}")
endif()
message(STATUS "package ok: ${packages}\n${output}")
