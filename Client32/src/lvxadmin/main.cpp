#include "TLvxAdmin.h"

#include <QCoreApplication>

#include <cstdio>

namespace {
// Standard error belongs to the command's own messages, which scripts read: Qt's diagnostics for
// developers stay out of it, only critical ones pass.
void filterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    Q_UNUSED(context);
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "lvxadmin: %s\n", qPrintable(message));
}
}

int main(int argc, char* argv[])
{
    qInstallMessageHandler(filterMessages);
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lvxadmin"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LVX_VERSION));
    return TLvxAdmin::Run(QCoreApplication::arguments());
}
