# Category file speed (file to model, model to flushed file) against plain read()/write()+fsync,
# and the crash test that kills a saving process at random moments.
lc_add_bench(bench_storage_category ${CMAKE_CURRENT_LIST_DIR}/bench_storage_category.cpp)
target_link_libraries(bench_storage_category PRIVATE lc_storage)
lc_add_bench(bench_storage_crash ${CMAKE_CURRENT_LIST_DIR}/bench_storage_crash.cpp)
target_link_libraries(bench_storage_crash PRIVATE lc_storage)
