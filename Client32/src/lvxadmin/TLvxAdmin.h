#pragma once

#include <QStringList>

// lvxadmin from the command line to the exit code: reads the options and the password, logs on,
// runs the command, and reports every failure on standard error.
class TLvxAdmin
{
public:
    static int Run(const QStringList& arguments);

    static constexpr int kDone = 0;
    static constexpr int kFailed = 1;
    static constexpr int kUsage = 2;
};
