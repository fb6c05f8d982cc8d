lc_add_fuzzer(fuzz_taggedline ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_taggedline.cpp lc_storage
              SEEDS tests/data/storage tests/data/firststart)
