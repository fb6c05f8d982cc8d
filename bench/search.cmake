# The search's file pre-check over categories that do not hold the word, next to grep.
lc_add_bench(bench_search ${CMAKE_CURRENT_LIST_DIR}/bench_search.cpp ${CMAKE_CURRENT_LIST_DIR}/FullCategory.h)
target_link_libraries(bench_search PRIVATE lc_workspace lc_storage Qt6::Widgets)
