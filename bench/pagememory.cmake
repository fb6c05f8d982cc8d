# Memory per shown page: every page of the largest category shown in turn in the window with
# the real controller, the resident memory after each.
lc_add_bench(bench_pagememory ${CMAKE_CURRENT_LIST_DIR}/bench_pagememory.cpp
             ${CMAKE_CURRENT_LIST_DIR}/ScaleCategories.h ${CMAKE_CURRENT_LIST_DIR}/FullCategory.h)
target_link_libraries(bench_pagememory PRIVATE lc_shell lc_workspace lc_storage Qt6::Widgets)
