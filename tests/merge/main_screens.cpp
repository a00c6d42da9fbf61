/*
 * Runs the test suite under a QApplication, which widgets need.
 */
#include "TestSuite.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    return TestSuite::RunAll<QApplication>(argc, argv);
}
