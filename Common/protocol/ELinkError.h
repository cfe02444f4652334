#pragma once

#include <QString>

#include <stdexcept>

// The connection to the server failed or was lost; the link is disconnected afterwards.
class ELinkError : public std::runtime_error
{
public:
    explicit ELinkError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
    QString message() const { return QString::fromUtf8(what()); }
};
