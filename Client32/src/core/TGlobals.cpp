/*
 * Holds the application-wide settings object: the constructor sets the program folder, version
 * data, server folder and local IPv4 address, then loads tqLVX.ini into m_settings, and the
 * destructor writes it back. Most keys pass through the kKeys table, where a pointer-to-member
 * variant lets ReadKey and WriteKey pick the INI read or write call by field type. Connection
 * sections, the alias list, the [Absence Type] override and the encrypted SMTP password are
 * handled by hand in ReadKeys and WriteKeys. The ex-employee font lives in a separate component
 * file named by a setting, so it is loaded after the keys. A file-local pointer lets Instance()
 * reach the single live object.
 */
#include "TGlobals.h"

#include "ELvxError.h"
#include "Logging.h"
#include "ServerRegistration.h"
#include "TMemIniFile.h"
#include "TSecretBox.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QRegularExpression>
#include <QSettings>

#include <cmath>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

// Set for the whole life of the one TGlobals; the constructor refuses a second one and both the
// destructor and a failed load clear it.
TGlobals* g_instance = nullptr;

using S = TGlobalSettings;
using TField = std::variant<QString S::*, int S::*, bool S::*, QColor S::*>;

// One generically handled setting: its INI location, the TGlobalSettings member it fills, and
// whether WriteKeys writes it back. Entries with saved false are read on every load but never
// written.
struct TSettingKey
{
    QLatin1StringView section;
    QLatin1StringView key;
    TField field;
    // False for keys the user cannot change in the program (file names, update credentials,
    // connection names), so a save never adds or overwrites them.
    bool saved;
};

// The keys read and written generically, in reading order. The connection sections, the alias list,
// the [Absence Type] override of Allow_cached_ABS and the SMTP password have their own code.
const TSettingKey kKeys[] = {
    {"General"_L1, "ConnectionName"_L1, &S::ConnectionName, false},
    {"General"_L1, "ApplicationName"_L1, &S::ApplicationName, false},
    {"General"_L1, "ExceptionFile"_L1, &S::ExceptionFileName, false},
    {"General"_L1, "DebugFile"_L1, &S::DebugFileName, false},
    {"General"_L1, "StyleFile"_L1, &S::StyleFile, false},
    {"General"_L1, "ComponentFile"_L1, &S::ComponentFile, false},
    {"Colours"_L1, "Awaiting"_L1, &S::Awaiting, true},
    {"Colours"_L1, "Planned"_L1, &S::Planned, true},
    {"Colours"_L1, "Approved"_L1, &S::Approved, true},
    {"Colours"_L1, "FutureApproved"_L1, &S::FutureApproved, true},
    {"Colours"_L1, "Rejected"_L1, &S::Rejected, true},
    {"Colours"_L1, "NotTaken"_L1, &S::NotTaken, true},
    {"Message"_L1, "RecordChanged"_L1, &S::RecordChanged, true},
    {"Message"_L1, "RecordDeleted"_L1, &S::RecordDeleted, true},
    {"Message"_L1, "DataChanged_LeaveNode"_L1, &S::DataChanged_LeaveNode, true},
    {"Message"_L1, "DataChanged_LeaveDetail"_L1, &S::DataChanged_LeaveDetail, true},
    {"PLUGIN"_L1, "PluginActiveModule"_L1, &S::PluginActiveModule, true},
    {"Employee Settings"_L1, "LastKnownUser"_L1, &S::CurrentUser, true},
    {"Employee Settings"_L1, "EmployeeNumberLength"_L1, &S::EmployeeNumberLength, true},
    {"Employee Settings"_L1, "IncludeEx_Employees"_L1, &S::IncludeExEmployees, true},
    {"Employee Settings"_L1, "Grade_Code"_L1, &S::Grade_Code, true},
    {"Employee Settings"_L1, "Department_Code"_L1, &S::Department_Code, true},
    {"Employee Settings"_L1, "Security_Id"_L1, &S::Security_Id, true},
    {"Employee Settings"_L1, "Location_Code"_L1, &S::Location_Code, true},
    {"Employee Settings"_L1, "Stat_Code"_L1, &S::Stat_Code, true},
    {"Employee Settings"_L1, "Job_Code"_L1, &S::Job_Code, true},
    {"Employee Settings"_L1, "Address_Type"_L1, &S::Address_Type, true},
    {"Other Settings"_L1, "First_Day"_L1, &S::First_Day, true},
    {"Other Settings"_L1, "Scheme_Code"_L1, &S::Scheme_Code, true},
    {"Other Settings"_L1, "Add_Closed_Year"_L1, &S::Add_Closed_Year, true},
    {"Other Settings"_L1, "Allow_cached_ABS"_L1, &S::Allow_cached_ABS, true},
    {"Other Settings"_L1, "FormatDateString"_L1, &S::DateFormat, true},
    {"Other Settings"_L1, "FormatDateSmallString"_L1, &S::ShortDateFormat, true},
    {"TimeClock"_L1, "Allow_TC_TO_ABS"_L1, &S::Allow_TC_TO_ABS, true},
    {"TimeClock"_L1, "Allow_TC_TO_TMS"_L1, &S::Allow_TC_TO_TMS, true},
    {"TimeSheet"_L1, "Allow_TMS_TO_ABS"_L1, &S::Allow_TMS_TO_ABS, true},
    {"Absence Type"_L1, "Absence_Hours"_L1, &S::Absence_Hours, true},
    {"Year Type"_L1, "Year_System_Aniversary"_L1, &S::Year_System_Aniversary, true},
    {"MainShell"_L1, "RemeberLastNode"_L1, &S::RememberLastNode, true},
    {"MainShell"_L1, "LastNode"_L1, &S::LastNode, true},
    {"SMTP"_L1, "HelloName"_L1, &S::SMTP_HelloName, true},
    {"SMTP"_L1, "UserName"_L1, &S::SMTP_UserName, true},
    {"SMTP"_L1, "Host"_L1, &S::SMTP_Host, true},
    {"SMTP"_L1, "Enabled"_L1, &S::SMTP_Enabled, true},
    {"SMTP"_L1, "Confirm before sending"_L1, &S::SMTP_ConfirmBeforeSending, true},
    {"SMTP"_L1, "HTML email"_L1, &S::SMTP_HTMLEmail, true},
    {"SMTP"_L1, "Email_Auth_Type_Login"_L1, &S::SMTP_Email_Auth_Type_Login, true},
    {"SMTP"_L1, "Port"_L1, &S::SMTP_Port, true},
    {"Timer"_L1, "Interval"_L1, &S::RefreshTimerInterval, true},
    {"UPDATE"_L1, "UserName"_L1, &S::Update_UserName, false},
    {"UPDATE"_L1, "Password"_L1, &S::Update_Password, false},
    {"UPDATE"_L1, "Update_server"_L1, &S::Update_server, false},
    {"Wizards"_L1, "Wizard_New_Year"_L1, &S::Wizard_New_Year, true},
    {"Wizards"_L1, "Wizard_DB_Migration"_L1, &S::Wizard_DB_Migration, true},
    {"Wizards"_L1, "Wizard_First_Use_LVX"_L1, &S::Wizard_First_Use_LVX, true},
    {"Metaserver"_L1, "ConnectionName"_L1, &S::MetaserverConnectionName, false},
};

const auto kAbsenceType = "Absence Type"_L1;
const auto kAllowCachedAbs = "Allow_cached_ABS"_L1;
const auto kSmtp = "SMTP"_L1;
const auto kPassword = "Password"_L1;
const QString kNotDefined = u"Not defined"_s;
const QString kNoAliasPath = u"Server Connection - MDB path on server side"_s;

// Colours are stored as 0x00BBGGRR, red in the low byte.
QColor ColorFromStored(int value)
{
    // Example: 0x00336699 gives red 0x99, green 0x66, blue 0x33; bits above 23 are ignored.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// Inverse of ColorFromStored, so a colour read and written back unchanged keeps the same integer.
int ColorToStored(const QColor& color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

void ReadKey(const TMemIniFile& ini, const TSettingKey& k, S& settings)
{
    // A default-built TGlobalSettings supplies the fallback for each missing or unparsable key, so
    // defaults live in one place.
    static const S defaults;
    const QString section = k.section;
    const QString key = k.key;
    std::visit(
        [&](auto member) {
            using T = std::remove_cvref_t<decltype(settings.*member)>;
            // The branch is chosen at compile time from the member's type; the final branch is
            // QColor, whose default goes through ColorToStored so a missing key yields the default
            // colour.
            if constexpr (std::is_same_v<T, QString>)
                settings.*member = ini.ReadString(section, key, defaults.*member);
            else if constexpr (std::is_same_v<T, int>)
                settings.*member = ini.ReadInteger(section, key, defaults.*member);
            else if constexpr (std::is_same_v<T, bool>)
                settings.*member = ini.ReadBool(section, key, defaults.*member);
            else
                settings.*member = ColorFromStored(ini.ReadInteger(section, key, ColorToStored(defaults.*member)));
        },
        k.field);
}

// Colours and integers are written in decimal, although reading also accepts the $ and 0x hex
// forms.
void WriteKey(TMemIniFile& ini, const TSettingKey& k, const S& settings)
{
    const QString section = k.section;
    const QString key = k.key;
    std::visit(
        [&](auto member) {
            using T = std::remove_cvref_t<decltype(settings.*member)>;
            if constexpr (std::is_same_v<T, QString>)
                ini.WriteString(section, key, settings.*member);
            else if constexpr (std::is_same_v<T, int>)
                ini.WriteInteger(section, key, settings.*member);
            else if constexpr (std::is_same_v<T, bool>)
                ini.WriteBool(section, key, settings.*member);
            else
                ini.WriteInteger(section, key, ColorToStored(settings.*member));
        },
        k.field);
}

// Reads the server's registered command line from the per-user native settings store; an absent
// value gives an empty string, and then no server folder is known.
QString ReadServerRegistration()
{
    const QSettings registry(QSettings::NativeFormat, QSettings::UserScope,
                             QString::fromLatin1(ServerRegistration::Organisation),
                             QString::fromLatin1(ServerRegistration::Application));
    return registry.value(QString::fromLatin1(ServerRegistration::Key)).toString();
}

} // namespace

// The server folder must be known before LoadSettings, because ReadKeys calls SetAlias, which
// looks for the alias file there.
TGlobals::TGlobals(const QString& programFolder, QObject* parent)
    : QObject(parent)
{
    if (g_instance)
        throw ELvxError(u"The application globals exist already."_s);
    setObjectName(u"Globals"_s);
    // Instance() already returns this object while the settings load, so code reached from
    // LoadSettings can find it.
    g_instance = this;
    m_versionInfo = ReadVersionInfo(QCoreApplication::applicationFilePath());
    const QString folder = programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
    // Always absolute, cleaned and ending in "/", so file names can be appended directly, as
    // SettingsFileName and DailyFileName do.
    m_programFolder = QDir::cleanPath(QDir(folder).absolutePath()) + u'/';
    m_serverFolder = ServerFolderFromCommandLine(ReadServerRegistration());
    // GetLocalIP writes an error text into m_localIP on failure, so that text is replaced by the
    // loopback address.
    if (!GetLocalIP(m_localIP))
        m_localIP = u"127.0.0.1"_s;
    try {
        LoadSettings();
    } catch (...) {
        // A throwing constructor means no destructor runs, so the pointer is cleared here to leave
        // Instance() empty rather than pointing at a dead object.
        g_instance = nullptr;
        throw;
    }
}

TGlobals::~TGlobals()
{
    try {
        // Saving on destruction writes tqLVX.ini and the component file; exceptions derived from
        // std::exception are logged so shutdown continues.
        SaveSettings();
    } catch (const std::exception& error) {
        LogException(this, error);
    }
    g_instance = nullptr;
}

TGlobals* TGlobals::Instance()
{
    return g_instance;
}

QString TGlobals::SettingsFileName() const
{
    return m_programFolder + u"tqLVX.ini"_s;
}

// Given an INI object, only it is read; otherwise tqLVX.ini is loaded from the program folder. The
// font is read afterwards because its file name comes from ComponentFile.
void TGlobals::LoadSettings(const TMemIniFile* ini)
{
    if (ini) {
        ReadKeys(*ini);
    } else {
        const TMemIniFile file(SettingsFileName());
        ReadKeys(file);
    }
    LoadExEmployeeFont();
}

void TGlobals::ReadKeys(const TMemIniFile& ini)
{
    // Lower-cased, so "Socket" or "DCOM" in the file select the same branch. Any other type leaves
    // ServerAddress as it was.
    m_settings.ConnectionType = ini.ReadString(u"AppServer_Settings"_s, u"ConnectionType"_s, u"socket"_s).toLower();
    if (m_settings.ConnectionType == "socket"_L1)
        m_settings.ServerAddress = ini.ReadString(u"Socket_Configuration"_s, u"tqRididuvaServerAddress"_s, u"127.0.0.1"_s);
    else if (m_settings.ConnectionType == "dcom"_L1)
        m_settings.ServerAddress = ini.ReadString(u"DCOM_Configuration"_s, u"AppServer_ComputerName"_s, u"127.0.0.1"_s);

    // Values of [Rididuva] in file order form the alias list; the keys themselves are ignored. The
    // first alias becomes current, or an empty name when the section is empty or missing.
    m_settings.AliasList.clear();
    for (const auto& [key, value] : ini.ReadSectionEntries(u"Rididuva"_s))
        m_settings.AliasList << value;
    SetAlias(m_settings.AliasList.value(0));

    // kKeys order matters: Allow_cached_ABS is first read from [Other Settings] and then
    // overridden just below.
    for (const TSettingKey& key : kKeys)
        ReadKey(ini, key, m_settings);
    // A missing override keeps what [Other Settings] said rather than silently forcing the default.
    m_settings.Allow_cached_ABS = ini.ReadBool(kAbsenceType, kAllowCachedAbs, m_settings.Allow_cached_ABS);
    // The daily log names are fixed for the load date; a session that runs past midnight keeps
    // that day's names until settings are loaded again.
    const QDate today = QDate::currentDate();
    m_exceptionFile = DailyFileName(m_programFolder, m_settings.ExceptionFileName, today);
    m_debugFile = DailyFileName(m_programFolder, m_settings.DebugFileName, today);
    try {
        // A password that cannot be unprotected is dropped and logged instead of failing the whole
        // load.
        m_settings.SMTP_Password = TSecretBox::Unprotect(ini.ReadString(kSmtp, kPassword, QString()));
    } catch (const std::exception& error) {
        m_settings.SMTP_Password.clear();
        LogException(this, error);
    }
}

// With a given INI object nothing reaches the disk for the keys; otherwise the whole settings file
// is rewritten and a failed write throws. The ex-employee font is written to its component file on
// disk in both cases.
void TGlobals::SaveSettings(TMemIniFile* ini)
{
    if (ini) {
        WriteKeys(*ini);
    } else {
        TMemIniFile file(SettingsFileName());
        WriteKeys(file);
        if (!file.UpdateFile())
            throw ELvxError(u"The settings file %1 cannot be written."_s.arg(file.FileName()));
    }
    SaveExEmployeeFont();
}

void TGlobals::WriteKeys(TMemIniFile& ini) const
{
    // Only entries marked saved are written; others keep whatever the file already holds.
    for (const TSettingKey& key : kKeys) {
        if (key.saved)
            WriteKey(ini, key, m_settings);
    }
    // Written to both [Other Settings] (through kKeys) and [Absence Type], so both places agree on
    // the next read.
    ini.WriteBool(kAbsenceType, kAllowCachedAbs, m_settings.Allow_cached_ABS);
    // The stored value is read from the same INI before it is overwritten, so ProtectedPassword
    // can compare against what was saved last time.
    ini.WriteString(kSmtp, kPassword, ProtectedPassword(ini.ReadString(kSmtp, kPassword, QString())));
}

QString TGlobals::ProtectedPassword(const QString& stored) const
{
    // An unchanged password keeps its stored form: a fresh nonce on every save would make each
    // exit look like a settings change.
    try {
        // Keeps the stored text only when it decrypts to the current password; any other stored
        // value, or a failure to decrypt, leads to a fresh Protect call below.
        if (TSecretBox::IsProtected(stored) && TSecretBox::Unprotect(stored) == m_settings.SMTP_Password)
            return stored;
    } catch (const std::exception&) {
        // Not ours to read any more; replaced below.
    }
    return TSecretBox::Protect(m_settings.SMTP_Password);
}

// Without an INI object the settings file is loaded, one key changed and the whole file written
// back; a failed write throws. With one, only memory changes.
void TGlobals::WriteSetting(const QString& section, const QString& key, const QString& value, TMemIniFile* ini)
{
    if (ini) {
        ini->WriteString(section, key, value);
        return;
    }
    TMemIniFile file(SettingsFileName());
    file.WriteString(section, key, value);
    if (!file.UpdateFile())
        throw ELvxError(u"The settings file %1 cannot be written."_s.arg(file.FileName()));
}

void TGlobals::SetAlias(const QString& name)
{
    // The path falls back to a descriptive placeholder text when there is no server folder, no
    // alias file or no [Alias_<name>] Path entry.
    m_settings.Alias = name;
    m_aliasDatabasePath = kNoAliasPath;
    // m_serverFolder has no trailing slash, hence the "/" here.
    const QString aliasFile = m_serverFolder + u"/tqmbsrv.ini"_s;
    if (!m_serverFolder.isEmpty() && QFileInfo::exists(aliasFile))
        m_aliasDatabasePath = TMemIniFile(aliasFile).ReadString(u"Alias_"_s + name, u"Path"_s, kNoAliasPath);
}

void TGlobals::LoadExEmployeeFont()
{
    // The component file name is relative to the program folder. A missing file or key leaves the
    // current font unchanged.
    const TMemIniFile file(m_programFolder + m_settings.ComponentFile);
    const QString stored = file.ReadString(u"Global_Ex_Employee_Font"_s, u"Font"_s, QString());
    if (!stored.isEmpty())
        m_exEmployeeFont.fromString(stored);
}

void TGlobals::SaveExEmployeeFont() const
{
    TMemIniFile file(m_programFolder + m_settings.ComponentFile);
    // Unlike the settings file, a failed write here also throws from SaveSettings and, through it,
    // from the destructor's catch.
    file.WriteString(u"Global_Ex_Employee_Font"_s, u"Font"_s, m_exEmployeeFont.toString());
    if (!file.UpdateFile())
        throw ELvxError(u"The component file %1 cannot be written."_s.arg(file.FileName()));
}

QString TGlobals::HelpFile() const
{
    return m_programFolder + u"help/index.html"_s;
}

QUrl TGlobals::HelpUrl(int helpContext) const
{
    // Example: context 120 opens help/120.html when that file exists; context 0 or a missing page
    // opens help/index.html.
    const QString topic = m_programFolder + u"help/%1.html"_s.arg(helpContext);
    return QUrl::fromLocalFile(helpContext != 0 && QFileInfo::exists(topic) ? topic : HelpFile());
}

void TGlobals::ShowHelp(int helpContext) const
{
    QDesktopServices::openUrl(HelpUrl(helpContext));
}

TFileVersionInfo TGlobals::ReadVersionInfo(const QString& fileName)
{
    // Every text field starts as "Not defined" and every number as 0, so a missing file or a
    // non-executable one still gives a complete record.
    TFileVersionInfo info{kNotDefined, kNotDefined, kNotDefined, kNotDefined, kNotDefined, kNotDefined,
                          kNotDefined, kNotDefined, kNotDefined, kNotDefined, fileName, 0, 0, 0, 0, QDateTime()};
    const QFileInfo file(fileName);
    if (!file.exists())
        return info;
    // The date is set whenever the file exists, even when it is not executable.
    info.FileDate = file.lastRead().toLocalTime();
    if (!file.isExecutable())
        return info;
    // Version information is compiled into every LVX executable instead of a resource.
    info.CompanyName = QStringLiteral(LVX_COMPANY_NAME);
    info.FileDescription = QStringLiteral(LVX_FILE_DESCRIPTION);
    info.FileVersion = QStringLiteral(LVX_FILE_VERSION);
    info.InternalName = file.completeBaseName();
    info.LegalCopyRight = QStringLiteral(LVX_LEGAL_COPYRIGHT);
    info.LegalTradeMark = QStringLiteral(LVX_PRODUCT_NAME);
    info.OriginalFileName = file.fileName();
    info.ProductName = QStringLiteral(LVX_PRODUCT_NAME);
    info.ProductVersion = QStringLiteral(LVX_FILE_VERSION);
    // Major, Minor, Release and Build come from the compiled-in version text, not from the file
    // itself.
    SplitVersion(info.FileVersion, info);
    return info;
}

void TGlobals::SplitVersion(const QString& version, TFileVersionInfo& info)
{
    const QStringList parts = version.split(u'.');
    info.Major = parts.value(0).trimmed().toInt();
    info.Minor = parts.value(1).trimmed().toInt();
    info.Release = parts.value(2).trimmed().toInt();
    static const QRegularExpression leadingDigits(u"^\\s*(\\d+)"_s);
    info.Build = leadingDigits.match(parts.value(3)).captured(1).toInt();
}

bool TGlobals::GetLocalIP(QString& text)
{
    // A blocking name lookup of the local host; the first IPv4 address wins, so IPv6-only hosts
    // report failure.
    const QHostInfo host = QHostInfo::fromName(QHostInfo::localHostName());
    if (host.error() != QHostInfo::NoError) {
        // On failure text carries the error code instead of an address, and false tells the caller
        // to ignore it.
        text = u"WS Error [GetLocalIP]"_s + QString::number(host.error());
        return false;
    }
    for (const QHostAddress& address : host.addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol) {
            text = address.toString();
            return true;
        }
    }
    // The lookup succeeded but found no IPv4 address, reported as host-not-found.
    text = u"WS Error [GetLocalIP]"_s + QString::number(QHostInfo::HostNotFound);
    return false;
}

bool TGlobals::GetLocalHostName(QString& text)
{
    const QHostInfo host = QHostInfo::fromName(QHostInfo::localHostName());
    if (host.error() != QHostInfo::NoError) {
        text = u"WS Error [GetLocalHostName]"_s + QString::number(host.error());
        return false;
    }
    // The name returned by the lookup, not the raw local host name.
    text = host.hostName();
    return true;
}

bool TGlobals::IsValidIP(const QString& text)
{
    static const QRegularExpression pattern(u"^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"_s);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    for (int group = 1; group <= 4; ++group) {
        if (match.captured(group).toInt() > 255)
            return false;
    }
    return true;
}

int TGlobals::EstimateTextWidth(const QString& text)
{
    // 7.6 units per character, rounded: 10 characters give 76, 3 give 23.
    return static_cast<int>(std::lround(static_cast<double>(text.size()) * 7.6));
}

void TGlobals::SplitString(const QString& text, const QString& separator, QStringList& list)
{
    // Appends to the list without clearing it. Empty text adds nothing, where split would
    // otherwise add one empty element.
    if (!text.isEmpty())
        list << text.split(separator);
}

QString TGlobals::DailyFileName(const QString& folder, const QString& name, const QDate& date)
{
    // The date goes before the extension of the file name; a name without one gets ".log".
    const qsizetype nameStart = name.lastIndexOf(u'/') + 1;
    // The first dot after the last "/" is used, so dots in folder names are skipped and
    // "logs/a.tar.gz" gives stem "logs/a" and extension "tar.gz". folder must end in "/".
    const qsizetype dot = name.indexOf(u'.', nameStart);
    const QString stem = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? u"log"_s : name.mid(dot + 1);
    return folder + stem + date.toString(u"_yyyy_MM_dd"_s) + u'.' + extension;
}

QString TGlobals::ServerFolderFromCommandLine(const QString& commandLine)
{
    QString path = commandLine;
    // A quoted path followed by arguments loses its opening quote; a fully quoted value is kept.
    if (path.startsWith(u'"') && !path.endsWith(u'"'))
        path.remove(0, 1);
    // Example: "\"C:/srv/app.exe\" -x" loses its opening quote and yields "C:/srv". A text without
    // "/" yields an empty folder.
    const qsizetype separator = path.lastIndexOf(u'/');
    return separator < 0 ? QString() : path.left(separator);
}
