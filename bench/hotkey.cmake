# Hot key or --toggle to the window shown, on X11 (Xvfb, openbox) and on Wayland (headless sway).
lc_add_bench(bench_hotkey ${CMAKE_CURRENT_LIST_DIR}/bench_hotkey.cpp)
target_link_libraries(bench_hotkey PRIVATE lc_e2e_harness lc_storage Qt6::Core xcb)
add_dependencies(bench_hotkey leafcupboard-lite)
