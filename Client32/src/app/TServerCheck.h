#pragma once

#include <QString>

class QTextStream;

// lvx --check-server: connects to the application server of the workstation settings the way
// start-up does (no login) and says whether it answers. Needs no display.
class TServerCheck
{
public:
    // 0 when the server answers, 1 otherwise; the result is written to out, the error to err.
    static int Run(const QString& programFolder, QTextStream& out, QTextStream& err);
};
