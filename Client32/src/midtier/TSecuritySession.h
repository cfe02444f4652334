#pragma once

#include <QString>

// The logged-in user as the security service knows him; cleared at the start of every login.
// The password is not kept: the server checked it, and nothing after the login needs it.
struct TSecuritySession {
    QString Application;
    QString UserID;
    QString Surname;
    QString FirstName;
    QString SortName; // "surname, first name"
    QString FullName; // "first name surname"
    bool LoggedIn = false;
    bool IsAdministrator = false;
};
