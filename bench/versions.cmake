# Earlier versions of the categories: what keeping one costs the window thread, what the worker
# does for it, and folders of 500 versions of the largest category and of all 20 (bench_versions).
lc_add_bench(bench_versions ${CMAKE_CURRENT_LIST_DIR}/bench_versions.cpp ${CMAKE_CURRENT_LIST_DIR}/VersionFixtures.h)
target_link_libraries(bench_versions PRIVATE lc_workspace Qt6::Core)
