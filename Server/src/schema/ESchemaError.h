#pragma once

#include <QString>

#include <stdexcept>

// A failure while creating or filling the database; what() is UTF-8.
class ESchemaError : public std::runtime_error
{
public:
    explicit ESchemaError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
};
