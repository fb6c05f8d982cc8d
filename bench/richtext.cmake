lc_add_bench(bench_rtf ${CMAKE_CURRENT_LIST_DIR}/richtext_bench.cpp)
target_link_libraries(bench_rtf PRIVATE lc_richtext Qt6::Gui)
