# The search in the window: F3 to the hit over 20 full categories, and the longest pause of the
# event loop during the walk, next to the pre-check and grep over the same files.
lc_add_bench(bench_searchwindow ${CMAKE_CURRENT_LIST_DIR}/bench_searchwindow.cpp ${CMAKE_CURRENT_LIST_DIR}/FullCategory.h)
target_link_libraries(bench_searchwindow PRIVATE lc_shell lc_workspace lc_storage Qt6::Widgets)
