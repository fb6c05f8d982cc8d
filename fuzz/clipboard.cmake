# The paste readers of the clipboard exchange of pages and categories.
lc_add_fuzzer(fuzz_paste ${CMAKE_CURRENT_LIST_DIR}/fuzz_paste.cpp lc_workspace)
