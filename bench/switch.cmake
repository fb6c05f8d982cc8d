# Switching categories through the controller: save of a changed full category and load of
# another, against the storage write and the window load measured on their own.
lc_add_bench(bench_switch ${CMAKE_CURRENT_LIST_DIR}/bench_switch.cpp ${CMAKE_CURRENT_LIST_DIR}/FullCategory.h)
target_link_libraries(bench_switch PRIVATE lc_shell lc_workspace lc_storage Qt6::Widgets)
