#include "TestSuite.h"

int main(int argc, char* argv[]) {
    return TestSuite::RunAll(argc, argv);
}
