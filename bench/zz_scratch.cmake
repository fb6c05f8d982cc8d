lc_add_bench(zz_exp /tmp/scratch/exp.cpp)
target_link_libraries(zz_exp PRIVATE lc_shell lc_workspace lc_richtext lc_storage Qt6::Widgets)
