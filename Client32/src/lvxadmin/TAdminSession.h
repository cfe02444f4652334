#pragma once

#include <QString>

#include <memory>

class TDM;
class TDMAbsence;
class TdmTQMB;
struct TAdminOptions;

// One log-on of lvxadmin, as the client logs on: the connection module on the application
// server, the security service's check of the user's password, the main data module and the
// user's session. What the user may do follows the user's rights.
class TAdminSession
{
public:
    // Throws ELvxError with the reason when the server cannot be reached or refuses the user.
    TAdminSession(const TAdminOptions& options, const QString& password);
    ~TAdminSession();
    TAdminSession(const TAdminSession&) = delete;
    TAdminSession& operator=(const TAdminSession&) = delete;

    TDM& DM() const { return *m_dm; }
    TDMAbsence& Absence() const { return *m_absence; }

    // Balances and durations of an employee in one of the groups the user supervises (or of the
    // user himself) need the right to record absences; an administrator may see everybody.
    bool MayReadAbsences(qint64 empHid, int groupId);
    // Clearing the balance cache changes parameters.
    bool MayClearCache();

    // The first line of the file, or of standard input for an empty name or "-" (without echo on
    // a terminal). Throws ELvxError when it cannot be read.
    static QString ReadPassword(const QString& fileName);

private:
    bool IsAdministrator() const;

    std::unique_ptr<TdmTQMB> m_tqmb;
    std::unique_ptr<TDM> m_dm;
    TDMAbsence* m_absence = nullptr;
};
