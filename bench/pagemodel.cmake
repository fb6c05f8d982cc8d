# Page model: time of laying out a whole category (pure geometry).
lc_add_bench(bench_layout ${CMAKE_CURRENT_SOURCE_DIR}/bench_layout.cpp)
target_link_libraries(bench_layout PRIVATE lc_pagemodel)
