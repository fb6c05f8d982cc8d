# One helper registers every test, so each gets the same data folder, platform and timeout.
#   lc_add_test(NAME name SOURCES ... LIBS ... [KIND unit|widget|e2e] [TIMEOUT s] [COST n] [WAITS_ON_OTHERS])
# unit and widget tests run with the offscreen platform; e2e tests start their own X server.
# COST orders the e2e tests (the longest start first). On the sanitizer build the e2e tests run
# one at a time, except those marked WAITS_ON_OTHERS: they spend their time waiting for programs
# other than ours, so they run beside the rest.
# In a sanitizer build (LC_SANITIZE) every test runs with the sanitizer options below.
#
# The test programs are built for running, not for a debugger: without debug information
# (LC_TEST_DEBUG_INFO=ON brings it back; the sanitizer build keeps line tables for its
# reports), and the tests of one folder that see the same Qt modules share a precompiled QTest
# header (LC_PCH=OFF turns precompiled headers off).
option(LC_TEST_DEBUG_INFO "Build the test programs with debug information" OFF)
option(LC_TEST_FULL_OPTIMISATION "Optimise the test programs' own code as the build type says" OFF)

# The tests of a folder that see the same Qt modules share a precompiled QTest header: what the
# header holds depends on the QT_<module>_LIB definitions the linked Qt modules bring (QTest pulls
# in its widget or GUI parts when they are defined) and on the folder (QTest's QT_TESTCASE_*DIR
# definitions), not on which of our libraries a test links (only on definitions they hand on,
# which are part of the group's key too). The first test of a group makes the
# header, the others reuse it; a group of one gets none, since making the header costs more than
# it saves on one source. The groups are known once every target exists, so the headers are
# assigned at the end of the configuration.
function(lc_test_pch target)
    if(NOT LC_PCH)
        return()
    endif()
    set_property(GLOBAL APPEND PROPERTY LC_TEST_PCH_TARGETS ${target})
    # moc's output is included by the test sources; the generated file that collects the rest is
    # usually empty and would only pay for loading the header.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# The Qt modules a target links, directly or through our libraries, and the compile definitions
# those libraries hand on; as one sorted list.
function(lc_qt_closure target out)
    set(seen "")
    set(found "")
    get_target_property(pending ${target} LINK_LIBRARIES)
    while(pending)
        list(POP_FRONT pending item)
        # Link-only entries ($<LINK_ONLY:x>) still bring x's definitions; other expressions are
        # configuration-dependent choices none of our libraries make.
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
        if(item MATCHES "^\\$<" OR NOT TARGET ${item} OR item IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${item})
        get_target_property(aliased ${item} ALIASED_TARGET)
        if(aliased)
            set(item ${aliased})
        endif()
        if(item MATCHES "^Qt6::")
            list(APPEND found ${item})
        else()
            get_target_property(definitions ${item} INTERFACE_COMPILE_DEFINITIONS)
            if(definitions)
                list(APPEND found ${definitions})
            endif()
        endif()
        get_target_property(next ${item} INTERFACE_LINK_LIBRARIES)
        if(next)
            list(APPEND pending ${next})
        endif()
    endwhile()
    list(REMOVE_DUPLICATES found)
    list(SORT found)
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

function(lc_assign_test_pchs)
    get_property(targets GLOBAL PROPERTY LC_TEST_PCH_TARGETS)
    set(keys "")
    foreach(target IN LISTS targets)
        lc_qt_closure(${target} closure)
        get_target_property(folder ${target} SOURCE_DIR)
        string(MAKE_C_IDENTIFIER "${folder}|${closure}" key)
        list(APPEND keys ${key})
        list(APPEND members_${key} ${target})
    endforeach()
    list(REMOVE_DUPLICATES keys)
    foreach(key IN LISTS keys)
        set(group ${members_${key}})
        list(LENGTH group count)
        if(count LESS 2)
            continue()
        endif()
        list(POP_FRONT group owner)
        target_precompile_headers(${owner} PRIVATE <QTest>)
        foreach(target IN LISTS group)
            target_precompile_headers(${target} REUSE_FROM ${owner})
        endforeach()
    endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL lc_assign_test_pchs)

function(lc_add_test)
    cmake_parse_arguments(T "WAITS_ON_OTHERS" "NAME;KIND;TIMEOUT;COST" "SOURCES;LIBS" ${ARGN})
    if(NOT T_KIND)
        set(T_KIND unit)
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    if(T_KIND STREQUAL "e2e" AND LC_UNIT_TESTS_ONLY)
        return()
    endif()
    add_executable(${T_NAME} ${T_SOURCES})
    if(T_KIND STREQUAL "e2e")
        # What the end-to-end tests need, so that they can start before the rest of a build is done.
        if(NOT TARGET e2e_tests)
            add_custom_target(e2e_tests)
        endif()
        add_dependencies(e2e_tests ${T_NAME})
    endif()
    set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
    target_compile_definitions(${T_NAME} PRIVATE
        LC_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
        LC_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        LC_BINARY_DIR="${CMAKE_BINARY_DIR}")
    if(NOT LC_SANITIZE AND NOT LC_TEST_DEBUG_INFO)
        target_compile_options(${T_NAME} PRIVATE -g0)
        target_link_options(${T_NAME} PRIVATE -Wl,--strip-debug)
    endif()
    # The test code itself is optimised only as far as debugging allows, which compiles faster;
    # the libraries under test keep the build's own optimisation (and the sanitizers their
    # checks: the level changes nothing of what they instrument).
    if(NOT LC_TEST_FULL_OPTIMISATION)
        target_compile_options(${T_NAME} PRIVATE -Og)
    endif()
    lc_test_pch(${T_NAME})
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set(env "LEAFCUPBOARD_TRACE=")
    if(NOT T_KIND STREQUAL "e2e")
        list(APPEND env "QT_QPA_PLATFORM=offscreen")
    endif()
    if(LC_SANITIZE)
        # Also what the programs that end-to-end tests start inherit. Leaks are reported except
        # those of the system libraries in the suppressions file; any report ends the run.
        list(APPEND env
             "ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=0"
             "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/.ci/lsan-suppressions.txt:print_suppressions=0"
             "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
    endif()
    set_tests_properties(${T_NAME} PROPERTIES
        LABELS ${T_KIND}
        TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "${env}")
    if(T_KIND STREQUAL "e2e")
        # The longest tests, mostly waiting: started first (before ctest has timings of its own),
        # so the others fill the processors meanwhile instead of the suite ending on them.
        if(NOT T_COST)
            set(T_COST 100)
        endif()
        set_tests_properties(${T_NAME} PROPERTIES COST ${T_COST})
        # On the sanitizer build the program runs several times slower; tests that wait for it
        # by the clock would meet each other's load.
        if(LC_SANITIZE AND NOT T_WAITS_ON_OTHERS)
            set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK lc_sanitizer_program)
        endif()
    endif()
endfunction()
