# Run by `cmake --install`: strips the installed program and keeps its debug information apart,
# in <prefix>/lib/debug/.build-id/, where gdb looks for it by the program's build id.
# Expects PROGRAM (the installed file), DEBUG_ROOT, OBJCOPY and READELF. The package build
# leaves this to CPack, which puts the debug information into the -dbgsym package.
if("$ENV{DESTDIR}" MATCHES "/_CPack_Packages/")
    return()
endif()
execute_process(COMMAND ${READELF} -S -n "${PROGRAM}" OUTPUT_VARIABLE elf RESULT_VARIABLE result)
# An already stripped program (installed before and unchanged since) keeps the file it has.
if(NOT result EQUAL 0 OR NOT elf MATCHES "\\.debug_info")
    return()
endif()
if(NOT elf MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
    message(WARNING "${PROGRAM} has no build id; left unstripped")
    return()
endif()
set(debug "${DEBUG_ROOT}/.build-id/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.debug")
get_filename_component(folder "${debug}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
foreach(step "--only-keep-debug;${PROGRAM};${debug}" "--strip-unneeded;--remove-section=.comment;${PROGRAM}"
             "--add-gnu-debuglink=${debug};${PROGRAM}")
    execute_process(COMMAND ${OBJCOPY} ${step} RESULT_VARIABLE result ERROR_VARIABLE error)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "objcopy ${step} failed: ${error}")
    endif()
endforeach()
file(CHMOD "${debug}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
message(STATUS "Stripped: ${PROGRAM}; debug information: ${debug}")
