#pragma once

#include "TTableDef.h"

#include <QDate>
#include <QSqlDatabase>

struct TInitOptions {
    QString adminUser;     // empty: "admin"
    QString adminPassword; // empty: a random one is generated and returned
};

struct TDemoOptions {
    QString managerPassword;
    QString supervisorPassword;
    QString employeePassword;
    QDate today; // invalid: the current date
};

// Fills a database: initDatabase creates the schema with the product's own rows and the first
// administrator; addDemo adds a small organisation to try the product with. Each runs in one
// transaction and throws ESchemaError (after rolling back) when anything fails.
class TSchemaSeeder
{
public:
    // Returns the administrator's password (the generated one when none was given) so that the
    // caller can show it once; only its hash is stored.
    static QString initDatabase(QSqlDatabase& db, TDbEngine engine, const TInitOptions& options);
    static void addDemo(QSqlDatabase& db, TDbEngine engine, const TDemoOptions& options);

    static constexpr const char* kApplication = "LVX";
    static constexpr const char* kAdministrators = "Administrators";
};
