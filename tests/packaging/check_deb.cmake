# Builds the package into WORK_DIR and checks what it installs and what it declares.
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

execute_process(COMMAND ${DPKG_DEB} -c ${packages} OUTPUT_VARIABLE files RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -c failed")
endif()
foreach(expected
        "./usr/bin/leafcupboard-lite"
        "./usr/share/applications/leafcupboard-lite.desktop"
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
message(STATUS "package ok: ${packages}")
