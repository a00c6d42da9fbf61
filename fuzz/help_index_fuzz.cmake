tabwright_add_fuzzer(help_index_fuzz SOURCE help_index_fuzz.cpp LIBS tabwright_app
    CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/helpindex)
