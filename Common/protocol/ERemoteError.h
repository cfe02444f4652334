#pragma once

#include <QString>

#include <stdexcept>

// The server answered a request with an error; the connection is still usable.
class ERemoteError : public std::runtime_error
{
public:
    explicit ERemoteError(const QString& message, int code = 0)
        : std::runtime_error(message.toStdString())
        , m_code(code)
    {
    }
    QString message() const { return QString::fromUtf8(what()); }
    int code() const { return m_code; }

private:
    int m_code = 0;
};
