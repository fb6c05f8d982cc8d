# Conflict copies from other machines: the name recogniser and the copy read and searched as a category.
lc_add_fuzzer(fuzz_conflictcopy ${CMAKE_CURRENT_LIST_DIR}/fuzz_conflictcopy.cpp lc_workspace Qt6::Gui)
