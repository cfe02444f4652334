/*
 * Seeds a database inside one transaction per call. initDatabase creates every table, a zeroed
 * GENERATORS row for each generator, the reference rows and the administrator, while addDemo adds
 * the demo organisation. Both finish by raising each generator to its table's highest key.
 */
#include "TSchemaSeeder.h"

#include "ESchemaError.h"
#include "TDemoData.h"
#include "TPasswordHash.h"
#include "TReferenceData.h"
#include "TRowWriter.h"
#include "TSchema.h"

#include <QSqlError>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

void inTransaction(QSqlDatabase& db, const std::function<void()>& work)
{
    if (!db.transaction())
        throw ESchemaError(u"Cannot start a transaction: "_s + db.lastError().text());
    try {
        work();
    } catch (...) {
        db.rollback();
        throw;
    }
    if (!db.commit()) {
        // The error text is read before rollback, which could replace it.
        const QString error = db.lastError().text();
        db.rollback();
        throw ESchemaError(u"Cannot commit: "_s + error);
    }
}

// Moves every generator past the highest key its table holds, so seeded rows never collide
// with keys handed out later.
void advanceGenerators(TRowWriter& writer)
{
    for (const TGeneratorDef& def : TSchema::instance().generatorDefs()) {
        const QVariant highest = writer.scalar(u"SELECT MAX(%1) FROM %2"_s.arg(def.column, def.table));
        // MAX over an empty table is NULL, so that generator is left untouched.
        if (highest.isNull())
            continue;
        // The VALUE < condition only ever raises a generator: with 42 as the highest key, 0
        // becomes 42 but 50 stays 50.
        writer.exec(u"UPDATE GENERATORS SET VALUE = %1 WHERE NAME = '%2' AND VALUE < %1"_s.arg(
            QString::number(highest.toLongLong()), def.name));
    }
}

} // namespace

QString TSchemaSeeder::initDatabase(QSqlDatabase& db, TDbEngine engine, const TInitOptions& options)
{
    // Surrounding spaces are trimmed, and a blank name falls back to admin.
    const QString user = options.adminUser.trimmed().isEmpty() ? u"admin"_s : options.adminUser.trimmed();
    const QString password = options.adminPassword.isEmpty() ? TPasswordHash::generate() : options.adminPassword;
    const QString hash = TPasswordHash::hash(password);

    inTransaction(db, [&] {
        TRowWriter writer(db, engine);
        for (const QString& statement : TSchema::instance().ddl(engine))
            writer.exec(statement);
        for (const QString& generator : TSchema::instance().generators())
            writer.insert("GENERATORS", {{"NAME", generator}, {"VALUE", 0}});
        TReferenceData reference(writer);
        reference.write();
        reference.writeAdministrator(user, hash);
        advanceGenerators(writer);
    });
    return password;
}

void TSchemaSeeder::addDemo(QSqlDatabase& db, TDbEngine engine, const TDemoOptions& options)
{
    inTransaction(db, [&] {
        TRowWriter writer(db, engine);
        TDemoData(writer, options).write();
        advanceGenerators(writer);
    });
}
