# The search's direct RTF scan and category pre-check against loading the text the slow way.
lc_add_fuzzer(fuzz_search_precheck ${CMAKE_CURRENT_LIST_DIR}/fuzz_search_precheck.cpp lc_workspace Qt6::Gui)
