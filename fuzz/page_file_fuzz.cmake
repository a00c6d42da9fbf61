tabwright_add_fuzzer(page_file_fuzz SOURCE page_file_fuzz.cpp LIBS tabwright_page RUNS 4000
    CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/page)
