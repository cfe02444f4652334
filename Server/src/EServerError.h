#pragma once

#include <QString>

#include <stdexcept>

// A request failed; the message goes back to the client as the error reply.
class EServerError : public std::runtime_error
{
public:
    enum Code { General = 0, NotLoggedOn = 401, Forbidden = 403, NotFound = 404, BadRequest = 400 };

    explicit EServerError(const QString& message, int code = General)
        : std::runtime_error(message.toStdString())
        , m_code(code)
    {
    }
    QString message() const { return QString::fromUtf8(what()); }
    int code() const { return m_code; }

private:
    int m_code = General;
};
