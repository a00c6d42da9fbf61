#pragma once

#include <QByteArray>
#include <QtGlobal>

// An environment variable set for a scope, and put back as it was after it.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QByteArray& value)
        : Name(name), Had(qEnvironmentVariableIsSet(name)), Old(qgetenv(name)) {
        qputenv(Name, value);
    }
    ~ScopedEnvironment() {
        if (Had)
            qputenv(Name, Old);
        else
            qunsetenv(Name);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* Name;
    bool Had;
    QByteArray Old;
};
