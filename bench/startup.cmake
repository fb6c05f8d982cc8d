# Start-up speed of the real program: process start to the window ready for typing, for a new
# folder, a full folder and the hidden start, with peak memory. Runs on its own Xvfb.
lc_add_bench(bench_startup ${CMAKE_CURRENT_LIST_DIR}/bench_startup.cpp ${CMAKE_CURRENT_LIST_DIR}/ScaleCategories.h)
target_link_libraries(bench_startup PRIVATE lc_e2e_harness lc_storage Qt6::Core xcb)
add_dependencies(bench_startup leafcupboard-lite)
