#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QTest>

#include <functional>
#include <vector>

// Several QtTest classes in one executable: each registers itself and RunAll runs
// them in turn, failing when any fails.
namespace TestSuite {

using Factory = std::function<QObject*()>;

inline std::vector<Factory>& Registry() {
    static std::vector<Factory> factories;
    return factories;
}

struct Registration {
    explicit Registration(Factory factory) { Registry().push_back(std::move(factory)); }
};

// App: QCoreApplication, or QApplication for tests of widgets.
template <typename App = QCoreApplication>
int RunAll(int argc, char* argv[]) {
    App app(argc, argv);
    int failed = 0;
    for (const Factory& make : Registry()) {
        QObject* test = make();
        failed += QTest::qExec(test, argc, argv) != 0;
        delete test;
    }
    return failed == 0 ? 0 : 1;
}

} // namespace TestSuite

#define TABWRIGHT_TEST(Class)                                                                      \
    static TestSuite::Registration Class##Registration(                                            \
        [] { return static_cast<QObject*>(new Class); })
