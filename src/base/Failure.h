#pragma once

#include <QString>

#include <stdexcept>

// A failed file or stream operation. It carries the text the user is shown
// ("Stream read error", "Cannot open file /path", ...); the command that started
// the operation decides whether to show it or its own message.
class Failure : public std::runtime_error {
public:
    explicit Failure(const QString& text) : std::runtime_error(text.toStdString()), Text(text) {}
    const QString& text() const { return Text; }

private:
    QString Text;
};
