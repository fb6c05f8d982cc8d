# The lock note beside a locked category or column file.
lc_add_fuzzer(fuzz_locknote ${CMAKE_CURRENT_LIST_DIR}/fuzz_locknote.cpp lc_storage)
