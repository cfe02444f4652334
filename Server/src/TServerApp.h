#pragma once

#include <QStringList>

class TServerConfig;
struct TDemoOptions;

// The tqmbsrv command line: --init, --demo, --register and serving. run() returns the exit code.
class TServerApp
{
public:
    int run(const QStringList& arguments);

private:
    int initDatabases(const TServerConfig& config, const QString& adminUser, const QString& adminPassword);
    int addDemo(const TServerConfig& config, TDemoOptions options);
    int registerServer(const QString& configPath);
    int serve(TServerConfig& config);
    static bool writeDefaultConfig(const QString& path, QString* error);
};
