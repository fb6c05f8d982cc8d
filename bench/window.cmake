# The window: loading a full category into the controls against plain widgets given the same
# content, one relayout of all pages after a resize, and the peak memory.
lc_add_bench(bench_window ${CMAKE_CURRENT_LIST_DIR}/bench_window.cpp ${CMAKE_CURRENT_LIST_DIR}/FullCategory.h)
target_link_libraries(bench_window PRIVATE lc_shell lc_workspace lc_richtext lc_storage Qt6::Widgets)
