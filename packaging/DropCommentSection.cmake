# Run by cpack before it packs: drops the compiler's version notes (.comment) from the staged
# program, which only make the package larger, as Debian's own packages do. CPack then splits
# off the debug information and strips the rest.
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/leafcupboard-lite")
foreach(program IN LISTS programs)
    execute_process(COMMAND "@LC_OBJCOPY@" --remove-section=.comment "${program}" RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "objcopy --remove-section=.comment ${program} failed")
    endif()
endforeach()
