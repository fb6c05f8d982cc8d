# The program at the limits: a bare Qt window against the program with 20 full categories,
# started alternately on a private X server; the largest category's start, memory and exit
# after one typed character (bench_scale). In the window: switching to the largest category
# and away, its save after one keystroke, a keystroke in a field of 6,000 paragraphs, the
# memory per shown page (bench_scale_window).
lc_add_bench(bench_bare_window ${CMAKE_CURRENT_LIST_DIR}/bench_bare_window.cpp)
target_link_libraries(bench_bare_window PRIVATE Qt6::Widgets)
lc_add_bench(bench_scale ${CMAKE_CURRENT_LIST_DIR}/bench_scale.cpp ${CMAKE_CURRENT_LIST_DIR}/ScaleCategories.h)
target_link_libraries(bench_scale PRIVATE lc_e2e_harness lc_storage Qt6::Core xcb)
add_dependencies(bench_scale leafcupboard-lite bench_bare_window)
lc_add_bench(bench_scale_window ${CMAKE_CURRENT_LIST_DIR}/bench_scale_window.cpp
             ${CMAKE_CURRENT_LIST_DIR}/ScaleCategories.h ${CMAKE_CURRENT_LIST_DIR}/FullCategory.h)
target_link_libraries(bench_scale_window PRIVATE lc_shell lc_workspace lc_storage Qt6::Widgets Qt6::Test)
