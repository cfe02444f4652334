/*
 * Checks the workstation's server the way start-up does, using a copy of its settings: the
 * settings file is copied into a temporary folder, the globals are loaded from there, and a
 * connection is opened and then dropped. Success or the error, with connection type, place and
 * alias, goes to the given streams.
 */
#include "TServerCheck.h"

#include "ELvxError.h"
#include "TGlobals.h"
#include "TLvxStartup.h"
#include "TdmTQMB.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {
QString Describe(const TGlobals& globals)
{
    // Only the "socket" type has an address to show; every other type is described as this
    // computer.
    const QString where = globals.ConnectionType() == u"socket" ? globals.ServerAddress()
                                                                 : u"this computer (local socket)"_s;
    return u"%1 server at %2, alias \"%3\""_s.arg(globals.ConnectionType(), where, globals.Alias());
}

// The globals save the settings when they go: a check reads a copy in a scratch folder, so
// that it leaves the workstation's files as they were.
bool CopySettings(const QString& programFolder, const QTemporaryDir& scratch)
{
    const QString folder = programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
    const QString settings = QDir(folder).filePath(u"tqLVX.ini"_s);
    // A missing settings file still counts as success, so the check goes on without one.
    return scratch.isValid()
           && (!QFile::exists(settings) || QFile::copy(settings, scratch.filePath(u"tqLVX.ini"_s)));
}
}

int TServerCheck::Run(const QString& programFolder, QTextStream& out, QTextStream& err)
{
    // Declared before the globals so that they, and the settings they save, are gone before the
    // folder is removed.
    const QTemporaryDir scratch;
    if (!CopySettings(programFolder, scratch)) {
        err << u"lvx: the settings file cannot be read.\n"_s;
        return 1;
    }
    try {
        const TGlobals globals(scratch.path());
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
