#pragma once

#include "TFileVersionInfo.h"
#include "TGlobalSettings.h"
#include "TtqStopWatch.h"

#include <QDate>
#include <QFont>
#include <QObject>
#include <QUrl>

class TMemIniFile;

// The application-wide object: settings of tqLVX.ini, program folder, version information, log
// paths, the shared stop watch. One instance lives from the first step of start-up to the last
// step of shutdown; it saves the settings when destroyed. Instance() is empty outside that time.
class TGlobals : public QObject
{
    Q_OBJECT

public:
    // programFolder defaults to the executable's folder; tests pass a temporary one.
    explicit TGlobals(const QString& programFolder = QString(), QObject* parent = nullptr);
    ~TGlobals() override;

    static TGlobals* Instance();

    // Reads every key into the settings (from the settings file when no INI object is given) and
    // fixes the daily log names for today.
    void LoadSettings(const TMemIniFile* ini = nullptr);
    // Writes the user-editable keys back (into the settings file when no INI object is given; a given
    // object is only changed in memory) and stores the ex-employee font in the component file.
    void SaveSettings(TMemIniFile* ini = nullptr);
    void WriteSetting(const QString& section, const QString& key, const QString& value, TMemIniFile* ini = nullptr);
    // Alias := name; AliasDatabasePath from the server's alias file tqmbsrv.ini.
    void SetAlias(const QString& name);

    TGlobalSettings& Settings() { return m_settings; }
    const TGlobalSettings& Settings() const { return m_settings; }
    const QString& Alias() const { return m_settings.Alias; }
    const QStringList& AliasList() const { return m_settings.AliasList; }
    const QString& ConnectionType() const { return m_settings.ConnectionType; }
    const QString& ServerAddress() const { return m_settings.ServerAddress; }
    const QString& ConnectionName() const { return m_settings.ConnectionName; }
    const QString& MetaserverConnectionName() const { return m_settings.MetaserverConnectionName; }
    const QString& ApplicationName() const { return m_settings.ApplicationName; }
    const QString& CurrentUser() const { return m_settings.CurrentUser; }
    bool AllowCachedABS() const { return m_settings.Allow_cached_ABS; }
    int RefreshTimerInterval() const { return m_settings.RefreshTimerInterval; }

    const QString& ProgramFolder() const { return m_programFolder; }  // with trailing "/"
    QString SettingsFileName() const;
    const QString& ExceptionFile() const { return m_exceptionFile; }  // daily path
    const QString& DebugFile() const { return m_debugFile; }          // daily path
    const QString& ServerFolder() const { return m_serverFolder; }
    const QString& AliasDatabasePath() const { return m_aliasDatabasePath; }
    const QString& LocalIP() const { return m_localIP; }
    const TFileVersionInfo& VersionInfo() const { return m_versionInfo; }
    TtqStopWatch& StopWatch() { return m_stopWatch; }
    QFont& ExEmployeeFont() { return m_exEmployeeFont; }

    // The help folder of HTML topics beside the executable and the page of a help context.
    QString HelpFile() const;
    QUrl HelpUrl(int helpContext) const;
    void ShowHelp(int helpContext) const;

    static TFileVersionInfo ReadVersionInfo(const QString& fileName);
    // Splits "major.minor.release.build"; the build part is read leniently (leading digits).
    static void SplitVersion(const QString& version, TFileVersionInfo& info);
    static bool GetLocalIP(QString& text);
    static bool GetLocalHostName(QString& text);
    static bool IsValidIP(const QString& text);
    static int EstimateTextWidth(const QString& text);
    static void SplitString(const QString& text, const QString& separator, QStringList& list);
    // folder + stem + "_yyyy_MM_dd" + "." + extension of a configured log name.
    static QString DailyFileName(const QString& folder, const QString& name, const QDate& date);
    // The server folder from its registered command line ("" when not registered).
    static QString ServerFolderFromCommandLine(const QString& commandLine);

private:
    void ReadKeys(const TMemIniFile& ini);
    void WriteKeys(TMemIniFile& ini) const;
    QString ProtectedPassword(const QString& stored) const;
    void LoadExEmployeeFont();
    void SaveExEmployeeFont() const;

    TGlobalSettings m_settings;
    TFileVersionInfo m_versionInfo;
    QString m_programFolder;
    QString m_exceptionFile;
    QString m_debugFile;
    QString m_serverFolder;
    QString m_aliasDatabasePath;
    QString m_localIP;
    TtqStopWatch m_stopWatch;
    QFont m_exEmployeeFont;
};
