#include "TestSuite.h"

#include <QGuiApplication>

int main(int argc, char* argv[]) {
    return TestSuite::RunAll<QGuiApplication>(argc, argv);
}
