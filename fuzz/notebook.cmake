# The category, column and settings readers, and the category writer's round trip.
lc_add_fuzzer(fuzz_category ${CMAKE_CURRENT_LIST_DIR}/fuzz_category.cpp lc_storage
              SEEDS tests/data/storage tests/data/firststart)
lc_add_fuzzer(fuzz_category_roundtrip ${CMAKE_CURRENT_LIST_DIR}/fuzz_category_roundtrip.cpp lc_storage
              SEEDS tests/data/storage tests/data/firststart)
lc_add_fuzzer(fuzz_column ${CMAKE_CURRENT_LIST_DIR}/fuzz_column.cpp lc_storage
              SEEDS tests/data/storage tests/data/firststart)
lc_add_fuzzer(fuzz_settings ${CMAKE_CURRENT_LIST_DIR}/fuzz_settings.cpp lc_storage
              SEEDS tests/data/storage tests/data/firststart)
