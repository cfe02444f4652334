#include "TLvxAdmin.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lvxadmin"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LVX_VERSION));
    return TLvxAdmin::Run(QCoreApplication::arguments());
}
