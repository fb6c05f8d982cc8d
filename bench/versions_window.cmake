# The versions window over 500 versions of the largest category, and its search over 500
# versions of each of the 20 full categories (bench_versions_window).
lc_add_bench(bench_versions_window ${CMAKE_CURRENT_LIST_DIR}/bench_versions_window.cpp
             ${CMAKE_CURRENT_LIST_DIR}/VersionFixtures.h)
target_link_libraries(bench_versions_window PRIVATE lc_shell Qt6::Widgets)
