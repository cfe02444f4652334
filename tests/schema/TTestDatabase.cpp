#include "TTestDatabase.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

QString uniqueSuffix()
{
    return QString::number(QRandomGenerator::global()->generate64(), 36);
}

// "host=127.0.0.1;port=5432;user=lvx;dbname=postgres" applied to a QPSQL connection.
void applyConnectionString(QSqlDatabase& db, const QString& text)
{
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

TTestDatabase::TTestDatabase()
    : m_engine(engineUnderTest())
    , m_connection(u"lvx_test_"_s + uniqueSuffix())
{
}

TTestDatabase::~TTestDatabase()
{
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
    if (!m_pgDatabase.isEmpty())
        dropPostgres();
}

TDbEngine TTestDatabase::engineUnderTest()
{
    const bool pg = qEnvironmentVariable("LVX_TEST_DB").compare(u"postgres"_s, Qt::CaseInsensitive) == 0
        && !qEnvironmentVariableIsEmpty("LVX_TEST_PG");
    return pg ? TDbEngine::PostgreSQL : TDbEngine::SQLite;
}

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
    const QString adminName = m_connection + u"_drop"_s;
    {
        QSqlDatabase admin = adminConnection(adminName);
        if (admin.open())
            QSqlQuery(admin).exec(u"DROP DATABASE IF EXISTS "_s + m_pgDatabase);
    }
    QSqlDatabase::removeDatabase(adminName);
}
