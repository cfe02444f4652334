#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class TTestServer;
class TdmTQMB;
class TtqSecurityUtils;

// Security rows for the security suites, written and read through a connection module logged
// in as the server's administrator: users, groups, group permissions and per-user access rows
// (which no administration operation writes).
//
//   TSecurityTestData data(server);
//   data.addUser(u"CLERK"_s, u"Clerk-Pw1"_s);
//   const int group = data.addGroup(u"Clerks"_s, {u"LVX_REPORTS"_s});
//   data.addToGroup(u"CLERK"_s, group);
class TSecurityTestData
{
public:
    using TParamValues = QList<QPair<QString, QVariant>>;

    explicit TSecurityTestData(const TTestServer& server);
    ~TSecurityTestData();

    // A new connection module for the server, nobody logged in; throws when it cannot connect.
    static std::unique_ptr<TdmTQMB> connect(const TTestServer& server);
    static QString application(); // "LVX"

    TdmTQMB* admin() const { return m_admin.get(); }
    TtqSecurityUtils* utils() const;

    void addUser(const QString& userId, const QString& password, const QStringList& applications = {application()});
    // Registers each permission code for the application first.
    int addGroup(const QString& name, const QStringList& permissions, const QString& forApplication = application());
    void addToGroup(const QString& userId, int groupCode);
    void registerPermission(const QString& code, const QString& forApplication = application());
    void setUserAccess(const QString& userId, const QString& permissionCode, bool deny,
                       const QString& forApplication = application());

    // Rows of a statement on the system database (connection "dbRidiDuva").
    QList<QVariantList> rows(const QString& statement, const TParamValues& params = {}) const;
    qint64 count(const QString& statement, const TParamValues& params = {}) const;

private:
    std::unique_ptr<TdmTQMB> m_admin;
};
