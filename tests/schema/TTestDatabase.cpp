/*
 * Gives each test its own empty database. By default this is a SQLite file in a temporary
 * directory. When the environment selects PostgreSQL, it is instead a database created on the
 * server through a short-lived admin connection. The constructor fixes the engine and a random
 * connection name, and open() must succeed before db(), rows() and scalar() reach a usable
 * connection. The destructor closes and unregisters that connection before dropping any PostgreSQL
 * database it created. Dates are converted per engine, and statement failures become test failures
 * rather than return codes.
 */
#include "TTestDatabase.h"

#include <QDate>
#include <QRandomGenerator>
#include <QSqlRecord>
#include <QTest>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// A random 64-bit number written in base 36 gives a short name, so objects created in one process
// are unlikely to clash in Qt's connection registry or on the server.
QString uniqueSuffix()
{
    return QString::number(QRandomGenerator::global()->generate64(), 36);
}

// "host=127.0.0.1;port=5432;user=lvx;dbname=postgres" applied to a QPSQL connection.
void applyConnectionString(QSqlDatabase& db, const QString& text)
{
    // Empty pieces between semicolons are skipped and unknown keys are ignored. The value keeps
    // everything after the first '=', so a password containing '=' survives. A non-numeric port
    // becomes 0.
    for (const QString& pair : text.split(u';', Qt::SkipEmptyParts)) {
        const QString key = pair.section(u'=', 0, 0).trimmed().toLower();
        const QString value = pair.section(u'=', 1).trimmed();
        if (key == u"host")
            db.setHostName(value);
        else if (key == u"port")
            db.setPort(value.toInt());
        else if (key == u"user")
            db.setUserName(value);
        else if (key == u"password")
            db.setPassword(value);
        else if (key == u"dbname")
            db.setDatabaseName(value);
    }
}

} // namespace

// The engine is fixed once here, so open(), engine() and the date conversions always agree.
TTestDatabase::TTestDatabase()
    : m_engine(engineUnderTest())
    , m_connection(u"lvx_test_"_s + uniqueSuffix())
{
}

// The connection is closed and unregistered first because PostgreSQL will not drop a database that
// still has a session open. The handle from database() is a temporary that ends before
// removeDatabase.
TTestDatabase::~TTestDatabase()
{
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
    if (!m_pgDatabase.isEmpty())
        dropPostgres();
}

// Both variables are needed. Without a connection string in LVX_TEST_PG, asking for postgres falls
// back to SQLite.
TDbEngine TTestDatabase::engineUnderTest()
{
    const bool pg = qEnvironmentVariable("LVX_TEST_DB").compare(u"postgres"_s, Qt::CaseInsensitive) == 0
        && !qEnvironmentVariableIsEmpty("LVX_TEST_PG");
    return pg ? TDbEngine::PostgreSQL : TDbEngine::SQLite;
}

// Passing false means this never opens the connection; before open() it returns an invalid handle.
QSqlDatabase TTestDatabase::db() const
{
    return QSqlDatabase::database(m_connection, false);
}

bool TTestDatabase::open()
{
    return m_engine == TDbEngine::PostgreSQL ? openPostgres() : openSqlite();
}

bool TTestDatabase::openSqlite()
{
    // The directory and the file in it are deleted when the object dies, so each test starts with
    // no file.
    m_dir = std::make_unique<QTemporaryDir>();
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection);
    db.setDatabaseName(m_dir->filePath(u"lvx.db"_s));
    if (!db.open()) {
        m_error = db.lastError().text();
        return false;
    }
    return true;
}

QSqlDatabase TTestDatabase::adminConnection(const QString& name) const
{
    // The connection is registered under the given name and configured only from LVX_TEST_PG. The
    // caller opens it and must remove it later.
    QSqlDatabase admin = QSqlDatabase::addDatabase(u"QPSQL"_s, name);
    applyConnectionString(admin, qEnvironmentVariable("LVX_TEST_PG"));
    return admin;
}

bool TTestDatabase::openPostgres()
{
    const QString adminName = m_connection + u"_admin"_s;
    {
        QSqlDatabase admin = adminConnection(adminName);
        if (!admin.open()) {
            m_error = admin.lastError().text();
        } else {
            // m_pgDatabase is set only after CREATE DATABASE succeeds, so the destructor drops
            // only a database this object made.
            const QString name = u"lvx_test_"_s + uniqueSuffix();
            QSqlQuery create(admin);
            if (create.exec(u"CREATE DATABASE "_s + name))
                m_pgDatabase = name;
            else
                m_error = create.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(adminName);
    if (m_pgDatabase.isEmpty())
        return false;

    // The test connection reuses the admin settings but points at the new database.
    QSqlDatabase db = adminConnection(m_connection);
    db.setDatabaseName(m_pgDatabase);
    if (!db.open()) {
        m_error = db.lastError().text();
        return false;
    }
    return true;
}

void TTestDatabase::dropPostgres()
{
    // A separate name is used because the destructor has already removed the test connection.
    // Failures to connect or drop are ignored here.
    const QString adminName = m_connection + u"_drop"_s;
    {
        QSqlDatabase admin = adminConnection(adminName);
        if (admin.open())
            QSqlQuery(admin).exec(u"DROP DATABASE IF EXISTS "_s + m_pgDatabase);
    }
    QSqlDatabase::removeDatabase(adminName);
}

QVariant TTestDatabase::dateValue(const QDate& date) const
{
    // PostgreSQL takes the QDate as it is. SQLite stores a day count from the fixed day in the
    // code as a double, so that day gives 0.0 and the next day gives 1.0.
    if (m_engine == TDbEngine::PostgreSQL)
        return date;
    return double(QDate(1899, 12, 30).daysTo(date));
}

QDate TTestDatabase::toDate(const QVariant& stored) const
{
    if (stored.isNull())
        return {};
    if (m_engine == TDbEngine::PostgreSQL)
        return stored.toDate();
    // The cast truncates, so a stored 1.75 maps to the day after the fixed day. A null value gives
    // an invalid QDate.
    return QDate(1899, 12, 30).addDays(qint64(stored.toDouble()));
}

QList<QVariantList> TTestDatabase::rows(const QString& statement, const QVariantList& values) const
{
    QSqlQuery query(db());
    QList<QVariantList> result;
    if (!query.prepare(statement)) {
        QTest::qFail(qPrintable(statement + u": "_s + query.lastError().text()), __FILE__, __LINE__);
        return result;
    }
    // Values bind by position, so list order must follow the order of the '?' placeholders.
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), values.at(i));
    // qFail records the failure and returns; the caller still receives an empty list and carries
    // on.
    if (!query.exec()) {
        QTest::qFail(qPrintable(statement + u": "_s + query.lastError().text()), __FILE__, __LINE__);
        return result;
    }
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < query.record().count(); ++i)
            row.append(query.value(i));
        result.append(row);
    }
    return result;
}

QVariant TTestDatabase::scalar(const QString& statement, const QVariantList& values) const
{
    const QList<QVariantList> result = rows(statement, values);
    // An empty result gives a null QVariant, which toInt() turns into 0.
    return result.isEmpty() ? QVariant() : result.first().value(0);
}
