#pragma once

#include <QString>

#include <stdexcept>

// The product's error: a message (possibly prefixed "number|" for a help topic) and a help context.
// Other layers may throw any std::exception; the static helpers read both kinds.
class ELvxError : public std::runtime_error
{
public:
    explicit ELvxError(const QString& message, int helpContext = 0);

    const QString& Message() const { return m_message; }
    int HelpContext() const { return m_helpContext; }

    // The message of any exception: ours as given, others decoded from what() as UTF-8.
    static QString MessageOf(const std::exception& error);
    // The help context an error already carries (0 for foreign exceptions).
    static int HelpContextOf(const std::exception& error);

private:
    QString m_message;
    int m_helpContext;
};
