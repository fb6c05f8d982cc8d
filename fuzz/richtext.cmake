lc_add_fuzzer(fuzz_rtf_read ${CMAKE_CURRENT_LIST_DIR}/fuzz_rtf_read.cpp lc_richtext Qt6::Gui SEEDS tests/data/richtext)
lc_add_fuzzer(fuzz_rtf_roundtrip ${CMAKE_CURRENT_LIST_DIR}/fuzz_rtf_roundtrip.cpp lc_richtext Qt6::Gui
              SEEDS tests/data/richtext)
