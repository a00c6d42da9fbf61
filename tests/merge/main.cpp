/*
 * Runs the test suite under a QCoreApplication, without widgets.
 */
#include "TestSuite.h"

#include <QCoreApplication>

int main(int argc, char* argv[]) {
    return TestSuite::RunAll<QCoreApplication>(argc, argv);
}
