/*
 * Tests TGlobals, the program's settings object, which is built over a folder and reads tqLVX.ini
 * from it. init gives each test a new temporary folder, cleanup clears the server registration
 * stored under the ServerRegistration names, and initTestCase redirects native user settings to a
 * temporary store. Many tests write an ini file and construct TGlobals. They then either query it
 * or call SaveSettings into an in-memory TMemIniFile to see what would be written. Destroying an
 * instance writes the file back, which several tests rely on. The static helpers for file names,
 * versions, addresses and strings are checked with plain data rows.
 */
#include "ServerRegistration.h"
#include "TGlobals.h"
#include "TMemIniFile.h"
#include "TScriptedDialogs.h"
#include "TSecretBox.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

using Getter = QString (*)(const TGlobals&);
// Registers the getter function pointer type so unsavedKey_data can put one in a column.
Q_DECLARE_METATYPE(Getter)

class tst_TGlobals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void savedKeyDefault_data();
    void savedKeyDefault();
    void savedKeyRoundTrip_data();
    void savedKeyRoundTrip();
    void unsavedKey_data();
    void unsavedKey();
    void aliasList_data();
    void aliasList();
    void connectionType_data();
    void connectionType();
    void dailyFileName_data();
    void dailyFileName();
    void dailyLogsUseTheLoadDate();
    void allowCachedAbs_data();
    void allowCachedAbs();
    void splitVersion_data();
    void splitVersion();
    void versionOfTheExecutable();
    void serverFolderFromCommandLine_data();
    void serverFolderFromCommandLine();
    void registeredServerGivesAliasPath();
    void smtpPasswordIsStoredEncrypted();
    void smtpPasswordPlainLegacyValue();
    void smtpPasswordFromAnotherKeyIsDropped();
    void saveCreatesFileAndKeepsForeignKeys();
    void writeSettingWritesOneKey();
    void exEmployeeFontRoundTrip();
    void onlyOneInstance();
    void isValidIP_data();
    void isValidIP();
    void estimateTextWidth_data();
    void estimateTextWidth();
    void splitString_data();
    void splitString();

private:
    void WriteIni(const QString& text);
    // Only one TGlobals may exist at a time, so each result must be destroyed before the next
    // call.
    std::unique_ptr<TGlobals> Create();
    QString IniFile() const { return m_dir->filePath(u"tqLVX.ini"_s); }

    // Recreated in init, so every test starts from a folder with no ini file.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Lives for the whole run and backs the native user settings, including the server
    // registration.
    QTemporaryDir m_registry;
};

void tst_TGlobals::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_registry.path());
}

void tst_TGlobals::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_TGlobals::cleanup()
{
    // Clearing the registration after every test keeps the one written by
    // registeredServerGivesAliasPath from changing the server folder that later tests see.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(ServerRegistration::Organisation),
              QString::fromLatin1(ServerRegistration::Application))
        .clear();
    m_dir.reset();
}

void tst_TGlobals::WriteIni(const QString& text)
{
    QFile file(IniFile());
    // Any existing file is truncated, and the file closes as it goes out of scope, so the text is
    // on disk before Create reads it.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

std::unique_ptr<TGlobals> tst_TGlobals::Create()
{
    return std::make_unique<TGlobals>(m_dir->path());
}

namespace {

// One row per saved setting: where it lives, what a fresh instance writes, and a value that must
// survive a load and a save.
struct SavedKey
{
    const char* section;
    const char* key;
    const char* defaultValue;
    const char* otherValue;
};

// Every key the settings are saved under, with its default and a value that differs from it.
const SavedKey kSavedKeys[] = {
    {"Colours", "Awaiting", "16711680", "255"},
    {"Colours", "Planned", "20480", "1"},
    {"Colours", "Approved", "32768", "2"},
    {"Colours", "FutureApproved", "128", "3"},
    {"Colours", "Rejected", "255", "4"},
    {"Colours", "NotTaken", "20480", "5"},
    {"Message", "RecordChanged", "0", "1"},
    {"Message", "RecordDeleted", "1", "0"},
    {"Message", "DataChanged_LeaveNode", "1", "0"},
    {"Message", "DataChanged_LeaveDetail", "1", "0"},
    {"PLUGIN", "PluginActiveModule", "-1", "2"},
    {"Employee Settings", "LastKnownUser", "", "jsmith"},
    {"Employee Settings", "EmployeeNumberLength", "4", "6"},
    {"Employee Settings", "IncludeEx_Employees", "0", "1"},
    {"Employee Settings", "Grade_Code", "1", "11"},
    {"Employee Settings", "Department_Code", "1", "12"},
    {"Employee Settings", "Security_Id", "1", "13"},
    {"Employee Settings", "Location_Code", "1", "14"},
    {"Employee Settings", "Stat_Code", "1", "15"},
    {"Employee Settings", "Job_Code", "1", "16"},
    {"Employee Settings", "Address_Type", "1", "17"},
    {"Other Settings", "First_Day", "1", "2"},
    {"Other Settings", "Scheme_Code", "1", "18"},
    {"Other Settings", "Add_Closed_Year", "1", "0"},
    {"Other Settings", "Allow_cached_ABS", "1", "0"},
    {"Other Settings", "FormatDateString", "dd/mm/yyyy", "yyyy-mm-dd"},
    {"Other Settings", "FormatDateSmallString", "dd/mm/yy", "d/m/yy"},
    {"TimeClock", "Allow_TC_TO_ABS", "1", "0"},
    {"TimeClock", "Allow_TC_TO_TMS", "1", "0"},
    {"TimeSheet", "Allow_TMS_TO_ABS", "1", "0"},
    {"Absence Type", "Absence_Hours", "0", "1"},
    {"Absence Type", "Allow_cached_ABS", "1", "0"},
    {"Year Type", "Year_System_Aniversary", "0", "1"},
    {"MainShell", "RemeberLastNode", "0", "1"},
    {"MainShell", "LastNode", "", "Absences"},
    {"SMTP", "HelloName", "LVX", "mail.example.org"},
    {"SMTP", "UserName", "", "mailer"},
    {"SMTP", "Host", "", "smtp.example.org"},
    {"SMTP", "Enabled", "0", "1"},
    {"SMTP", "Confirm before sending", "0", "1"},
    {"SMTP", "HTML email", "0", "1"},
    {"SMTP", "Email_Auth_Type_Login", "0", "1"},
    {"SMTP", "Port", "25", "587"},
    {"Timer", "Interval", "300", "750"},
    {"Wizards", "Wizard_New_Year", "0", "1"},
    {"Wizards", "Wizard_DB_Migration", "0", "1"},
    {"Wizards", "Wizard_First_Use_LVX", "1", "0"},
};

// Shared by both saved-key tests; each row is named section/key, and Allow_cached_ABS is listed
// under two sections.
void AddSavedKeyRows()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("defaultValue");
    QTest::addColumn<QString>("otherValue");
    for (const SavedKey& k : kSavedKeys) {
        QTest::addRow("%s/%s", k.section, k.key) << QString::fromLatin1(k.section) << QString::fromLatin1(k.key)
                                                 << QString::fromLatin1(k.defaultValue)
                                                 << QString::fromLatin1(k.otherValue);
    }
}

} // namespace

void tst_TGlobals::savedKeyDefault_data()
{
    AddSavedKeyRows();
}

void tst_TGlobals::savedKeyDefault()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, defaultValue);
    auto globals = Create();
    TMemIniFile saved;
    globals->SaveSettings(&saved);
    // The <missing> fallback tells an absent key apart from one saved with an empty default.
    QCOMPARE(saved.ReadString(section, key, u"<missing>"_s), defaultValue);
}

void tst_TGlobals::savedKeyRoundTrip_data()
{
    AddSavedKeyRows();
}

void tst_TGlobals::savedKeyRoundTrip()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, otherValue);
    // A file holding only this key shows that the value is read on load and written back
    // unchanged.
    WriteIni(u"[%1]\n%2=%3\n"_s.arg(section, key, otherValue));
    auto globals = Create();
    TMemIniFile saved;
    globals->SaveSettings(&saved);
    QCOMPARE(saved.ReadString(section, key, u"<missing>"_s), otherValue);
}

void tst_TGlobals::unsavedKey_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("defaultValue");
    QTest::addColumn<QString>("otherValue");
    QTest::addColumn<Getter>("getter");
    // s passes its argument through; the + turns each captureless lambda into a plain Getter
    // pointer.
    const auto s = [](auto field) { return field; };
    QTest::newRow("ConnectionType") << u"AppServer_Settings"_s << u"ConnectionType"_s << u"socket"_s << u"dcom"_s
                                    << s(+[](const TGlobals& g) { return g.ConnectionType(); });
    QTest::newRow("socket address") << u"Socket_Configuration"_s << u"tqRididuvaServerAddress"_s << u"127.0.0.1"_s
                                    << u"10.0.0.5"_s << s(+[](const TGlobals& g) { return g.ServerAddress(); });
    QTest::newRow("ConnectionName") << u"General"_s << u"ConnectionName"_s << u"dbLVX_NCHD"_s << u"dbOther"_s
                                    << s(+[](const TGlobals& g) { return g.ConnectionName(); });
    QTest::newRow("ApplicationName") << u"General"_s << u"ApplicationName"_s << u"LVX"_s << u"LVY"_s
                                     << s(+[](const TGlobals& g) { return g.ApplicationName(); });
    QTest::newRow("ExceptionFile") << u"General"_s << u"ExceptionFile"_s << u"tqExcept_LVX.log"_s << u"e.txt"_s
                                   << s(+[](const TGlobals& g) { return g.Settings().ExceptionFileName; });
    QTest::newRow("DebugFile") << u"General"_s << u"DebugFile"_s << u"tqDebug_LVX.log"_s << u"d.txt"_s
                               << s(+[](const TGlobals& g) { return g.Settings().DebugFileName; });
    QTest::newRow("StyleFile") << u"General"_s << u"StyleFile"_s << u"tqLVX_Style.ini"_s << u"s.ini"_s
                               << s(+[](const TGlobals& g) { return g.Settings().StyleFile; });
    QTest::newRow("ComponentFile") << u"General"_s << u"ComponentFile"_s << u"tqLVX_Component.ini"_s << u"c.ini"_s
                                   << s(+[](const TGlobals& g) { return g.Settings().ComponentFile; });
    QTest::newRow("update user") << u"UPDATE"_s << u"UserName"_s << u"lvxupdate"_s << u"other"_s
                                 << s(+[](const TGlobals& g) { return g.Settings().Update_UserName; });
    QTest::newRow("update password") << u"UPDATE"_s << u"Password"_s << QString() << u"pw"_s
                                     << s(+[](const TGlobals& g) { return g.Settings().Update_Password; });
    QTest::newRow("update server") << u"UPDATE"_s << u"Update_server"_s << u"update.velmo-software.com"_s
                                   << u"host"_s << s(+[](const TGlobals& g) { return g.Settings().Update_server; });
    QTest::newRow("Metaserver") << u"Metaserver"_s << u"ConnectionName"_s << u"dbRidiDuva"_s << u"dbMeta"_s
                                << s(+[](const TGlobals& g) { return g.MetaserverConnectionName(); });
}

void tst_TGlobals::unsavedKey()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, defaultValue);
    QFETCH(QString, otherValue);
    QFETCH(Getter, getter);
    // First, a fresh instance with no file must give the default.
    QCOMPARE(getter(*Create()), defaultValue);

    WriteIni(u"[%1]\n%2=%3\n"_s.arg(section, key, otherValue));
    auto globals = Create();
    QCOMPARE(getter(*globals), otherValue);
    TMemIniFile saved;
    globals->SaveSettings(&saved);
    // These keys are read from the file, but SaveSettings leaves them out, so saving never adds
    // them.
    QVERIFY(!saved.ValueExists(section, key));
}

void tst_TGlobals::aliasList_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QStringList>("aliases");
    QTest::newRow("two keys in file order") << u"[Rididuva]\nALIAS=LVX\nSecond=TEST\n"_s
                                            << QStringList({u"LVX"_s, u"TEST"_s});
    // Aliases keep the order of the file, not a sorted order of key names: zz=B before aa=A gives
    // B, A.
    QTest::newRow("order of the file, not of the names") << u"[Rididuva]\nzz=B\naa=A\n"_s
                                                         << QStringList({u"B"_s, u"A"_s});
    QTest::newRow("empty section") << u"[Rididuva]\n"_s << QStringList();
    QTest::newRow("no section") << QString() << QStringList();
}

void tst_TGlobals::aliasList()
{
    QFETCH(QString, section);
    QFETCH(QStringList, aliases);
    WriteIni(section);
    auto globals = Create();
    QCOMPARE(globals->AliasList(), aliases);
    // Alias is the first entry, or a null string when the list is empty.
    QCOMPARE(globals->Alias(), aliases.value(0));
}

void tst_TGlobals::connectionType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("expectedType");
    QTest::addColumn<QString>("expectedAddress");
    QTest::newRow("socket") << u"socket"_s << u"socket"_s << u"sock.host"_s;
    // The type is lower-cased, and it decides which section the address comes from: socket reads
    // Socket_Configuration, dcom reads DCOM_Configuration.
    QTest::newRow("Socket in capitals") << u"SOCKET"_s << u"socket"_s << u"sock.host"_s;
    QTest::newRow("DCOM") << u"DCOM"_s << u"dcom"_s << u"dcom.host"_s;
    // An unknown type is kept as written, and no address is read.
    QTest::newRow("unknown type reads no address") << u"pipe"_s << u"pipe"_s << QString();
}

void tst_TGlobals::connectionType()
{
    QFETCH(QString, type);
    QFETCH(QString, expectedType);
    QFETCH(QString, expectedAddress);
    WriteIni(u"[AppServer_Settings]\nConnectionType=%1\n[Socket_Configuration]\ntqRididuvaServerAddress=sock.host\n"
             u"[DCOM_Configuration]\nAppServer_ComputerName=dcom.host\n"_s.arg(type));
    auto globals = Create();
    QCOMPARE(globals->ConnectionType(), expectedType);
    QCOMPARE(globals->ServerAddress(), expectedAddress);
}

void tst_TGlobals::dailyFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("txt") << u"errors.txt"_s << u"/p/errors_2026_12_14.txt"_s;
    QTest::newRow("default debug") << u"tqDebug_LVX.log"_s << u"/p/tqDebug_LVX_2026_12_14.log"_s;
    // The day goes before the first dot of the file name: a.b.log becomes a_ plus the day plus
    // .b.log.
    QTest::newRow("split at the first dot") << u"a.b.log"_s << u"/p/a_2026_12_14.b.log"_s;
    QTest::newRow("no dot gets .log") << u"errors"_s << u"/p/errors_2026_12_14.log"_s;
    // A dot in a folder name does not count, and a name with no dot gets the day and .log
    // appended.
    QTest::newRow("dot in a folder name") << u"logs.d/errors"_s << u"/p/logs.d/errors_2026_12_14.log"_s;
}

void tst_TGlobals::dailyFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    // The folder is joined to the name as given, and the day is formatted year_month_day with a
    // two-digit month and day.
    QCOMPARE(TGlobals::DailyFileName(u"/p/"_s, name, QDate(2026, 12, 14)), expected);
}

void tst_TGlobals::dailyLogsUseTheLoadDate()
{
    WriteIni(u"[General]\nExceptionFile=errors.txt\n"_s);
    auto globals = Create();
    // Both log names use the date of loading; DebugFile has no entry in the file, so the default
    // debug name is used.
    const QString day = QDate::currentDate().toString(u"yyyy_MM_dd"_s);
    QCOMPARE(globals->ExceptionFile(), globals->ProgramFolder() + u"errors_"_s + day + u".txt"_s);
    QCOMPARE(globals->DebugFile(), globals->ProgramFolder() + u"tqDebug_LVX_"_s + day + u".log"_s);
}

void tst_TGlobals::allowCachedAbs_data()
{
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("absenceType");
    QTest::addColumn<bool>("expected");
    // When both sections are set, Absence Type wins; without it, Other Settings decides, and with
    // neither, caching defaults to allowed.
    QTest::newRow("absence type overrides 0 with 1") << u"0"_s << u"1"_s << true;
    QTest::newRow("absence type overrides 1 with 0") << u"1"_s << u"0"_s << false;
    QTest::newRow("other settings alone") << u"0"_s << QString() << false;
    QTest::newRow("neither") << QString() << QString() << true;
}

void tst_TGlobals::allowCachedAbs()
{
    QFETCH(QString, other);
    QFETCH(QString, absenceType);
    QFETCH(bool, expected);
    QString text;
    if (!other.isNull())
        text += u"[Other Settings]\nAllow_cached_ABS="_s + other + u'\n';
    if (!absenceType.isNull())
        text += u"[Absence Type]\nAllow_cached_ABS="_s + absenceType + u'\n';
    WriteIni(text);
    QCOMPARE(Create()->AllowCachedABS(), expected);
}

void tst_TGlobals::splitVersion_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QList<int>>("parts");
    QTest::newRow("four numbers") << u"5.0.0.15"_s << QList<int>{5, 0, 0, 15};
    QTest::newRow("project version") << u"5.1.0.0"_s << QList<int>{5, 1, 0, 0};
    // Parsing is lenient: the build 7b reads as 7, and missing trailing parts become 0, so 5.1
    // gives 5, 1, 0, 0.
    QTest::newRow("lenient build") << u"1.2.3.7b"_s << QList<int>{1, 2, 3, 7};
    QTest::newRow("two numbers") << u"5.1"_s << QList<int>{5, 1, 0, 0};
}

void tst_TGlobals::splitVersion()
{
    QFETCH(QString, version);
    QFETCH(QList<int>, parts);
    TFileVersionInfo info;
    TGlobals::SplitVersion(version, info);
    QCOMPARE((QList<int>{info.Major, info.Minor, info.Release, info.Build}), parts);
}

void tst_TGlobals::versionOfTheExecutable()
{
    // Reads the version data of the running test executable, whose file version must equal
    // LVX_TEST_VERSION and also its four parts joined by dots.
    const TFileVersionInfo info = TGlobals::ReadVersionInfo(QCoreApplication::applicationFilePath());
    QCOMPARE(info.CompanyName, u"Velmo Software"_s);
    QCOMPARE(info.ProductName, u"LVX"_s);
    QCOMPARE(info.FileVersion, QStringLiteral(LVX_TEST_VERSION));
    QCOMPARE(info.FileVersion, u"%1.%2.%3.%4"_s.arg(info.Major).arg(info.Minor).arg(info.Release).arg(info.Build));
    QVERIFY(info.FileDate.isValid());

    // A missing file gives Not defined for the strings and zero for the numbers rather than an
    // error.
    const TFileVersionInfo none = TGlobals::ReadVersionInfo(m_dir->filePath(u"missing.exe"_s));
    QCOMPARE(none.CompanyName, u"Not defined"_s);
    QCOMPARE(none.FileVersion, u"Not defined"_s);
    QCOMPARE(none.Major, 0);
}

void tst_TGlobals::serverFolderFromCommandLine_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("folder");
    // The folder is the first token's path without the executable name, with spaces allowed inside
    // the quotes.
    QTest::newRow("quoted path with an argument") << u"\"/opt/lvx server/tqmbsrv\" --local"_s << u"/opt/lvx server"_s;
    QTest::newRow("plain path") << u"/opt/lvx/tqmbsrv"_s << u"/opt/lvx"_s;
    // Only a quoted first token is unquoted; a value that is one quoted string is cut at the last
    // slash, with its opening quote left in place.
    QTest::newRow("fully quoted value kept as it is") << u"\"/opt/lvx/tqmbsrv\""_s << u"\"/opt/lvx"_s;
    QTest::newRow("not registered") << QString() << QString();
}

void tst_TGlobals::serverFolderFromCommandLine()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, folder);
    QCOMPARE(TGlobals::ServerFolderFromCommandLine(commandLine), folder);
}

void tst_TGlobals::registeredServerGivesAliasPath()
{
    const QString serverFolder = m_dir->filePath(u"server dir"_s);
    QVERIFY(QDir().mkpath(serverFolder));
    QFile aliasFile(serverFolder + u"/tqmbsrv.ini"_s);
    QVERIFY(aliasFile.open(QIODevice::WriteOnly));
    aliasFile.write("[Alias_LVX]\nPath=/srv/lvx.db\n");
    aliasFile.close();
    // The registration holds a command line with a quoted path containing a space, from which
    // ServerFolder must recover the folder.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(ServerRegistration::Organisation),
              QString::fromLatin1(ServerRegistration::Application))
        .setValue(QString::fromLatin1(ServerRegistration::Key), u"\"%1/tqmbsrv\" --local"_s.arg(serverFolder));
    WriteIni(u"[Rididuva]\nALIAS=LVX\n"_s);

    auto globals = Create();
    QCOMPARE(globals->ServerFolder(), serverFolder);
    // The alias database path comes from the Path key of the Alias_ section for the current alias,
    // in tqmbsrv.ini inside the server folder.
    QCOMPARE(globals->AliasDatabasePath(), u"/srv/lvx.db"_s);
    globals->SetAlias(u"OTHER"_s);
    QCOMPARE(globals->Alias(), u"OTHER"_s);
    // After switching to an alias with no section there, a fixed descriptive text is returned
    // instead of a path.
    QCOMPARE(globals->AliasDatabasePath(), u"Server Connection - MDB path on server side"_s);
}

void tst_TGlobals::smtpPasswordIsStoredEncrypted()
{
    {
        // The inner block ends the instance, whose destruction writes the password to the file.
        auto globals = Create();
        globals->Settings().SMTP_Password = u"s3cret wörd"_s;
    }
    const QString stored = TMemIniFile(IniFile()).ReadString(u"SMTP"_s, u"Password"_s, QString());
    QVERIFY(TSecretBox::IsProtected(stored));
    QVERIFY(!stored.contains(u"s3cret"_s));
    QCOMPARE(Create()->Settings().SMTP_Password, u"s3cret wörd"_s);
    // Loading and saving again leaves the stored text as it was, so a protected value is not
    // re-encrypted on every save.
    QCOMPARE(TMemIniFile(IniFile()).ReadString(u"SMTP"_s, u"Password"_s, QString()), stored);  // unchanged
    // The key file must be readable and writable by its owner only.
    QCOMPARE(QFile::permissions(TSecretBox::KeyFileName()),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
}

void tst_TGlobals::smtpPasswordPlainLegacyValue()
{
    WriteIni(u"[SMTP]\nPassword=legacy\n"_s);
    auto globals = Create();
    QCOMPARE(globals->Settings().SMTP_Password, u"legacy"_s);
    TMemIniFile saved;
    globals->SaveSettings(&saved);
    // A plain value from an older file is read as it is but written back protected.
    QVERIFY(TSecretBox::IsProtected(saved.ReadString(u"SMTP"_s, u"Password"_s, QString())));
}

void tst_TGlobals::smtpPasswordFromAnotherKeyIsDropped()
{
    // The value carries the protected prefix but was not made with this account's key, so loading
    // clears the password and logs the reason to the exception file.
    WriteIni(u"[SMTP]\nPassword=secretbox:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n"_s);
    auto globals = Create();
    QCOMPARE(globals->Settings().SMTP_Password, QString());
    QFile log(globals->ExceptionFile());
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains("cannot be read on this account"));
}

void tst_TGlobals::saveCreatesFileAndKeepsForeignKeys()
{
    {
        auto globals = Create();
        globals->Settings().RefreshTimerInterval = 450;
    }
    // On destruction, the instance created the missing file with its settings.
    QCOMPARE(TMemIniFile(IniFile()).ReadInteger(u"Timer"_s, u"Interval"_s, 0), 450);

    // The rewritten file must keep a leading comment, a section TGlobals does not know and an
    // unsaved key.
    WriteIni(u"; site notes\n[tqSchedule_Data]\nContext=Plan\n[General]\nConnectionName=dbX\n"_s);
    // Constructed and destroyed at once, only to make it rewrite the file.
    Create().reset();
    const TMemIniFile saved(IniFile());
    QCOMPARE(saved.ReadString(u"tqSchedule_Data"_s, u"Context"_s, QString()), u"Plan"_s);
    QCOMPARE(saved.ReadString(u"General"_s, u"ConnectionName"_s, QString()), u"dbX"_s);
    QVERIFY(saved.Text().startsWith(u"; site notes\n"_s));
}

void tst_TGlobals::writeSettingWritesOneKey()
{
    auto globals = Create();
    globals->WriteSetting(u"Employee Settings"_s, u"LastKnownUser"_s, u"admin"_s);
    // Only the one key is written, so the new file holds exactly its section header and line.
    QCOMPARE(TMemIniFile(IniFile()).GetStrings(), QStringList({u"[Employee Settings]"_s, u"LastKnownUser=admin"_s}));
    TMemIniFile memory;
    // With a TMemIniFile given, the setting is written into it.
    globals->WriteSetting(u"A"_s, u"b"_s, u"c"_s, &memory);
    QCOMPARE(memory.ReadString(u"A"_s, u"b"_s, QString()), u"c"_s);
}

void tst_TGlobals::exEmployeeFontRoundTrip()
{
    QFont font(u"DejaVu Serif"_s, 11);
    font.setItalic(true);
    {
        auto globals = Create();
        globals->ExEmployeeFont() = font;
    }
    // The font is kept in the component file, not tqLVX.ini, under Global_Ex_Employee_Font.
    const TMemIniFile component(m_dir->filePath(u"tqLVX_Component.ini"_s));
    QVERIFY(component.ValueExists(u"Global_Ex_Employee_Font"_s, u"Font"_s));
    // When loaded again, every property set above, family, size and italic, must come back.
    QCOMPARE(Create()->ExEmployeeFont(), font);
}

void tst_TGlobals::onlyOneInstance()
{
    auto globals = Create();
    QCOMPARE(TGlobals::Instance(), globals.get());
    // A second construction throws and leaves the registered instance untouched.
    QVERIFY_THROWS_EXCEPTION(std::exception, Create());
    QCOMPARE(TGlobals::Instance(), globals.get());
    globals.reset();
    // Destroying the only instance resets Instance to null.
    QCOMPARE(TGlobals::Instance(), nullptr);
}

void tst_TGlobals::isValidIP_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("loopback") << u"127.0.0.1"_s << true;
    QTest::newRow("edges") << u"255.0.255.0"_s << true;
    QTest::newRow("256") << u"10.0.0.256"_s << false;
    QTest::newRow("three groups") << u"10.0.1"_s << false;
    QTest::newRow("five groups") << u"1.2.3.4.5"_s << false;
    QTest::newRow("four digits") << u"1.2.3.1000"_s << false;
    // Only exactly four dot-separated groups of one to three digits, each at most 255, are
    // accepted; an empty group fails.
    QTest::newRow("empty group") << u"1..3.4"_s << false;
    QTest::newRow("name") << u"localhost"_s << false;
}

void tst_TGlobals::isValidIP()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(TGlobals::IsValidIP(text), valid);
}

void tst_TGlobals::estimateTextWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("one") << u"a"_s << 8;
    QTest::newRow("five") << u"abcde"_s << 38;
    // The rows fit 7.6 per character rounded to the nearest whole number: 1 gives 7.6, so 8; 5
    // gives 38; 7 gives 53.2, so 53.
    QTest::newRow("seven rounds 53.2 down") << u"abcdefg"_s << 53;
}

void tst_TGlobals::estimateTextWidth()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QCOMPARE(TGlobals::EstimateTextWidth(text), width);
}

void tst_TGlobals::splitString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pieces");
    // SplitString appends to the list it is given rather than replacing it; empty text adds
    // nothing, and empty pieces between separators are kept.
    QTest::newRow("empty adds nothing") << QString() << QStringList({u"kept"_s});
    QTest::newRow("no separator") << u"abc"_s << QStringList({u"kept"_s, u"abc"_s});
    QTest::newRow("pieces") << u"a;b;c"_s << QStringList({u"kept"_s, u"a"_s, u"b"_s, u"c"_s});
    QTest::newRow("empty piece") << u"a;;c"_s << QStringList({u"kept"_s, u"a"_s, QString(), u"c"_s});
}

void tst_TGlobals::splitString()
{
    QFETCH(QString, text);
    QFETCH(QStringList, pieces);
    QStringList list{u"kept"_s};
    TGlobals::SplitString(text, u";"_s, list);
    QCOMPARE(list, pieces);
}

QTEST_MAIN(tst_TGlobals)
#include "tst_TGlobals.moc"
