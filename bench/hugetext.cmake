# Huge texts: reading, laying out and writing a field of many megabytes.
lc_add_bench(bench_hugetext ${CMAKE_CURRENT_LIST_DIR}/bench_hugetext.cpp)
target_link_libraries(bench_hugetext PRIVATE lc_workspace lc_richtext Qt6::Widgets)
