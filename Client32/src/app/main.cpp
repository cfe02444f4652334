#include "TGlobals.h"
#include "TLvxCommandLine.h"
#include "TLvxStartup.h"
#include "TMyReconcileErrorForm.h"
#include "TServerCheck.h"
#include "TtqApplication.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// LVX_PROGRAM_FOLDER moves tqLVX.ini, the logs and the style files away from the executable
// (a demonstration or a second workstation profile); unset, they live beside it.
QString ProgramFolder()
{
    return qEnvironmentVariable("LVX_PROGRAM_FOLDER");
}

// --help, --version and --check-server work without a display.
int RunConsole(const TLvxCommandLine& commandLine, int argc, char** argv)
{
    const QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    switch (commandLine.Mode) {
    case TLvxCommandLine::TMode::Help:
        out << TLvxCommandLine::UsageText(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        return 0;
    case TLvxCommandLine::TMode::Version: {
        const TFileVersionInfo info = TGlobals::ReadVersionInfo(QCoreApplication::applicationFilePath());
        out << info.ProductName << u" "_s << info.FileVersion << u"\n"_s;
        return 0;
    }
    default:
        return TServerCheck::Run(ProgramFolder(), out, err);
    }
}

QStringList Arguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace

int main(int argc, char** argv)
{
    const TLvxCommandLine commandLine = TLvxCommandLine::Parse(Arguments(argc, argv));
    if (commandLine.IsConsoleMode())
        return RunConsole(commandLine, argc, argv);
    TtqApplication app(argc, argv);
    // Refused rows reach the user through this form (opened by name from the data layer).
    TMyReconcileErrorForm::Register(app.Dialogs());
    TLvxStartup startup(QCoreApplication::arguments().mid(1), ProgramFolder());
    return startup.Run();
}
