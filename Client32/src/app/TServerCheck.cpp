#include "TServerCheck.h"

#include "ELvxError.h"
#include "TGlobals.h"
#include "TLvxStartup.h"
#include "TdmTQMB.h"

#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {
QString Describe(const TGlobals& globals)
{
    const QString where = globals.ConnectionType() == u"socket" ? globals.ServerAddress()
                                                                 : u"this computer (local socket)"_s;
    return u"%1 server at %2, alias \"%3\""_s.arg(globals.ConnectionType(), where, globals.Alias());
}
}

int TServerCheck::Run(const QString& programFolder, QTextStream& out, QTextStream& err)
{
    try {
        const TGlobals globals(programFolder);
        try {
            const auto connection = TLvxStartup::NewConnection(globals);
            out << u"The application server answers: "_s << Describe(globals) << u".\n"_s;
            return 0;
        } catch (const std::exception& error) {
            err << u"The application server does not answer: "_s << Describe(globals) << u": "_s
                << ELvxError::MessageOf(error) << u"\n"_s;
        }
    } catch (const std::exception& error) {
        err << u"lvx: "_s << ELvxError::MessageOf(error) << u"\n"_s;
    }
    return 1;
}
