#pragma once

#include <QList>
#include <QString>

#include <exception>

class QObject;

// The daily debug and exception logs of TGlobals. Every call does nothing while no TGlobals exists.

// One debug line: date-time, info, the chain "|Class(name) " of the objects (nullptr allowed), text.
// With no object at all the line is the date-time alone.
void LogDebug(const QList<const QObject*>& objects, const QString& text, const QString& info);
void LogDebug(const QObject* object, const QString& text, const QString& info);

// One exception entry with the owner (parent) chain of the sender.
void LogException(const QObject* sender, const std::exception& error);

// The reporting call for caught errors and the application-wide handler: a message "n|text" shows
// text as a warning (with Help when the help context is not zero); every error is then logged.
void HandleException(const QObject* sender, const std::exception& error);
