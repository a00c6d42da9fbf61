#pragma once

#include <QString>

#include <stdexcept>

// A failed file or stream operation. It carries the text the user is shown
// ("Stream read error", "Cannot open file /path", ...) and, where the system gave
// one, its reason ("No space left on device"); the command that started the
// operation decides whether to show them or its own message.
class Failure : public std::runtime_error {
public:
    explicit Failure(const QString& text, const QString& reason = {})
        : std::runtime_error(text.toStdString()), Text(text), Reason(reason) {}
    const QString& text() const { return Text; }
    const QString& reason() const { return Reason; }
    // The text with the reason after it in brackets, where there is one.
    QString described() const {
        return Reason.isEmpty() ? Text : Text + QStringLiteral(" (") + Reason + QLatin1Char(')');
    }

private:
    QString Text;
    QString Reason;
};
