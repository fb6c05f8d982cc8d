# Freeform mode: CPU time of one drag step and of Ok on a page of 64 fields.
lc_add_bench(bench_freeform ${CMAKE_CURRENT_LIST_DIR}/bench_freeform.cpp)
target_link_libraries(bench_freeform PRIVATE lc_workspace Qt6::Widgets)
