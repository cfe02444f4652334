/*
 * Starts the server. It sets the Qt application name and a version taken from the LVX_VERSION
 * build definition, then runs TServerApp on the command-line arguments and returns its exit code.
 */
#include "TServerApp.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tqmbsrv"));
    QCoreApplication::setOrganizationName(QStringLiteral("Velmo Software"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LVX_VERSION));
    return TServerApp().run(QCoreApplication::arguments());
}
