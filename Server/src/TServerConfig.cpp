/*
 * Reads the INI configuration into a listen address, a port, a local socket name, a default alias
 * and a table of aliases. Each alias holds a main database and per-connection overrides. load must
 * succeed before target and targets are used. Both resolve alias names ignoring case through
 * resolveAlias: target picks the database for the connection being served, and targets lists every
 * distinct database for seeding.
 */
#include "TServerConfig.h"

#include "EServerError.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {
// An unquoted value with commas comes back from QSettings as a list; a value with ";" must be quoted.
QString iniText(const QVariant& value)
{
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(u',') : value.toString();
}

// Starts from fallback and replaces it only when the section names a database. A connection string
// or Engine=PostgreSQL selects PostgreSQL, keeping the fallback's connection string when none is
// given. Otherwise a Path selects SQLite, resolved from the file's folder. Example:
// Path_dbSchedule=sched.db in /srv/x.ini gives SQLite /srv/sched.db.
TDbTarget targetFrom(const QSettings& ini, const QString& suffix, const QDir& base, const TDbTarget& fallback)
{
    TDbTarget target = fallback;
    const QString engine = iniText(ini.value(u"Engine"_s + suffix));
    const QString path = iniText(ini.value(u"Path"_s + suffix));
    const QString connection = iniText(ini.value(u"ConnectionString"_s + suffix));
    if (!connection.isEmpty() || engine.compare(u"PostgreSQL"_s, Qt::CaseInsensitive) == 0) {
        target.engine = TDbEngine::PostgreSQL;
        target.connectionString = connection.isEmpty() ? fallback.connectionString : connection;
        target.path.clear();
    } else if (!path.isEmpty()) {
        target.engine = TDbEngine::SQLite;
        target.path = QDir::cleanPath(base.absoluteFilePath(path));
        target.connectionString.clear();
    }
    return target;
}
}

TServerConfig::TServerConfig() = default;

bool TServerConfig::load(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        m_error = u"The configuration file \"%1\" does not exist."_s.arg(path);
        return false;
    }
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        m_error = u"The configuration file \"%1\" cannot be read."_s.arg(path);
        return false;
    }
    const QDir base = QFileInfo(path).absoluteDir();
    ini.beginGroup(u"Server"_s);
    // Keys missing from [Server] keep the member defaults; DefaultAlias has no default and is
    // filled below from the first alias section read.
    m_listen = ini.value(u"Listen"_s, m_listen).toString();
    m_port = quint16(ini.value(u"Port"_s, m_port).toUInt());
    m_localSocket = ini.value(u"LocalSocket"_s, m_localSocket).toString();
    m_defaultAlias = ini.value(u"DefaultAlias"_s).toString();
    ini.endGroup();

    m_aliases.clear();
    for (const QString& group : ini.childGroups()) {
        if (!group.startsWith(u"Alias_"_s, Qt::CaseInsensitive))
            continue;
        TAlias alias;
        // Six is the length of Alias_, so [Alias_Main] gives the alias Main.
        alias.name = group.mid(6);
        ini.beginGroup(group);
        alias.main = targetFrom(ini, QString(), base, TDbTarget());
        for (const QString& key : ini.childKeys()) {
            // Any of the three override kinds registers the connection, and each override starts
            // from the alias's main target. When Path_X and Engine_X are both present, the same
            // target is simply built twice.
            for (const QString& prefix : {u"Path_"_s, u"ConnectionString_"_s, u"Engine_"_s}) {
                if (key.startsWith(prefix, Qt::CaseInsensitive)) {
                    const QString connection = key.mid(prefix.size());
                    alias.byConnection.insert(connection.toUpper(),
                                              targetFrom(ini, u"_"_s + connection, base, alias.main));
                }
            }
        }
        ini.endGroup();
        if (m_defaultAlias.isEmpty())
            m_defaultAlias = alias.name;
        // Aliases are keyed upper-case, so a later section that differs only in case replaces an
        // earlier one.
        m_aliases.insert(alias.name.toUpper(), alias);
    }
    if (m_aliases.isEmpty()) {
        m_error = u"The configuration file \"%1\" defines no alias (section \"Alias_<name>\")."_s.arg(path);
        return false;
    }
    return true;
}

QStringList TServerConfig::aliases() const
{
    QStringList names;
    for (const TAlias& a : m_aliases)
        names.append(a.name);
    names.sort(Qt::CaseInsensitive);
    return names;
}

QString TServerConfig::resolveAlias(const QString& alias) const
{
    const QString trimmed = alias.trimmed();
    // Example: "" and " Default " both give the default alias, and "main" gives MAIN.
    if (trimmed.isEmpty() || trimmed.compare(u"default"_s, Qt::CaseInsensitive) == 0)
        return m_defaultAlias.toUpper();
    return trimmed.toUpper();
}

TDbTarget TServerConfig::target(const QString& alias, const QString& connection) const
{
    const auto it = m_aliases.constFind(resolveAlias(alias));
    if (it == m_aliases.constEnd())
        throw EServerError(u"The alias \"%1\" is not configured on this server."_s.arg(alias), EServerError::NotFound);
    // A connection without an override uses the main database; if that target is not valid, the
    // call throws instead of returning an empty database.
    const TDbTarget target = it->byConnection.value(connection.trimmed().toUpper(), it->main);
    if (!target.isValid())
        throw EServerError(u"The alias \"%1\" has no database for the connection \"%2\"."_s.arg(alias, connection));
    return target;
}

QList<TDbTarget> TServerConfig::targets(const QString& alias) const
{
    QList<TDbTarget> out;
    const auto it = m_aliases.constFind(resolveAlias(alias));
    if (it == m_aliases.constEnd())
        return out;
    QStringList seen;
    // Targets are deduplicated by identity, with the main one first, so several connections
    // sharing one file are seeded once; invalid targets are skipped.
    auto add = [&](const TDbTarget& t) {
        if (t.isValid() && !seen.contains(t.identity())) {
            seen.append(t.identity());
            out.append(t);
        }
    };
    add(it->main);
    for (const TDbTarget& t : it->byConnection)
        add(t);
    return out;
}
