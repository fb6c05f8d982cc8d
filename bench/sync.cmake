# Notes on a folder another machine writes too: the check before a replace of the largest
# category, and a file's arrival to the reloaded page in the real program (bench_sync).
lc_add_bench(bench_sync ${CMAKE_CURRENT_LIST_DIR}/bench_sync.cpp ${CMAKE_CURRENT_LIST_DIR}/ScaleCategories.h)
target_link_libraries(bench_sync PRIVATE lc_e2e_harness lc_storage Qt6::Core)
add_dependencies(bench_sync leafcupboard-lite)
