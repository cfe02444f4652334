#pragma once

#include <QString>

#include <optional>

class QTextStream;
class TAdminSession;
class TConsoleDialogs;
struct TAbsenceSummary;
struct TAdminOptions;

// The commands of lvxadmin over the data layer. Each writes its result to out and returns the
// exit code; failures are thrown (ELvxError) for the caller to report.
class TAdminCommands
{
public:
    TAdminCommands(TAdminSession& session, TConsoleDialogs& dialogs, QTextStream& out);

    int Balance(const TAdminOptions& options);
    int Duration(const TAdminOptions& options);
    int ClearCache(const TAdminOptions& options);

private:
    struct TEmployee {
        qint64 EMP_HID = 0;
        QString EMP_NUM;
        QString SURNAME;
        QString FIRSTNAME;
        double START_DATE = 0;
        double END_DATE = 0;
        qint64 GRADE_CODE = 0;
        std::optional<qint64> LOC_CODE;
        int GROUP_ID = -1;
        bool anniversaryYears = false;
    };
    struct TYear {
        double start = 0;
        double end = 0;
    };

    TEmployee FindEmployee(const QString& number);
    TYear FindYear(const TEmployee& employee, const TAdminOptions& options);
    TYear FindNamedYear(const TEmployee& employee, const QString& description);
    void CheckMayRead(const TEmployee& employee);
    void WriteBalance(const TEmployee& employee, const TAbsenceSummary& summary, bool json);

    TAdminSession& m_session;
    TConsoleDialogs& m_dialogs;
    QTextStream& m_out;
};
