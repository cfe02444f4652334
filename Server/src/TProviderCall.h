#pragma once

#include "TProviderRequest.h"
#include "TTableDef.h"

#include <QSqlDatabase>

class TSession;

// What a provider implemented in code gets: the session it acts for, the provider as the
// request describes it, and the database of its connection.
class TProviderCall
{
public:
    TProviderCall(TSession& session, const TProviderRequest& request, const QSqlDatabase& db, TDbEngine engine)
        : m_session(session)
        , m_spec(request)
        , m_db(db)
        , m_engine(engine)
    {
    }

    TSession& session() const { return m_session; }
    const TProviderRequest& request() const { return m_spec; }
    QSqlDatabase db() const { return m_db; }
    TDbEngine engine() const { return m_engine; }
    QString text(const QString& param) const { return m_spec.param(param).toString(); }

private:
    TSession& m_session;
    const TProviderRequest& m_spec;
    QSqlDatabase m_db;
    TDbEngine m_engine;
};
