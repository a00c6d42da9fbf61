tabwright_add_fuzzer(rtf_reader_fuzz SOURCE rtf_reader_fuzz.cpp LIBS tabwright_richtext RUNS 4000
    CORPUS ${TABWRIGHT_SHARED_DIR}/corpus/rtf)
