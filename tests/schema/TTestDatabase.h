#pragma once

#include "TTableDef.h"

#include <QSqlDatabase>
#include <QTemporaryDir>

#include <memory>

// A fresh, empty database for one test: a SQLite file in a temporary folder, or, when the suite
// runs against PostgreSQL, a new database that is dropped again when the object dies.
class TTestDatabase
{
public:
    TTestDatabase();
    ~TTestDatabase();
    TTestDatabase(const TTestDatabase&) = delete;
    TTestDatabase& operator=(const TTestDatabase&) = delete;

    static TDbEngine engineUnderTest();

    bool open(); // false with error() set
    QString error() const { return m_error; }
    TDbEngine engine() const { return m_engine; }
    QSqlDatabase db() const;

    // A date as this engine stores it (day serial in SQLite), and back.
    QVariant dateValue(const QDate& date) const;
    QDate toDate(const QVariant& stored) const;
    // The first column of the first row of a statement with positional parameters; the test
    // fails (QVERIFY) when the statement does.
    QVariant scalar(const QString& statement, const QVariantList& values = {}) const;
    QList<QVariantList> rows(const QString& statement, const QVariantList& values = {}) const;

private:
    bool openSqlite();
    bool openPostgres();
    QSqlDatabase adminConnection(const QString& name) const;
    void dropPostgres();

    TDbEngine m_engine;
    QString m_connection;
    QString m_pgDatabase;
    QString m_error;
    std::unique_ptr<QTemporaryDir> m_dir;
};
