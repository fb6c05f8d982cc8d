# Typing through autosaves of the largest category with every page shown: the window-thread
# cost of each autosave and the longest event-loop pause while typing (bench_autosave).
lc_add_bench(bench_autosave ${CMAKE_CURRENT_LIST_DIR}/bench_autosave.cpp ${CMAKE_CURRENT_LIST_DIR}/ScaleCategories.h
             ${CMAKE_CURRENT_LIST_DIR}/FullCategory.h)
target_link_libraries(bench_autosave PRIVATE lc_shell lc_workspace lc_storage Qt6::Widgets Qt6::Test)
