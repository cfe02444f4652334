#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

// The workstation settings of tqLVX.ini as held in memory. Member initialisers are the defaults
// a missing key takes. Most members carry the key's name; see TGlobals::LoadSettings for the file.
struct TGlobalSettings
{
    // [AppServer_Settings], [Socket_Configuration] / [DCOM_Configuration], [Rididuva]
    QString ConnectionType = QStringLiteral("socket");  // lower case
    QString ServerAddress;                              // stays as it was for an unknown type
    QStringList AliasList;
    QString Alias;

    // [General]
    QString ConnectionName = QStringLiteral("dbLVX_NCHD");
    QString ApplicationName = QStringLiteral("LVX");
    QString ExceptionFileName = QStringLiteral("tqExcept_LVX.log");  // as configured, before the date
    QString DebugFileName = QStringLiteral("tqDebug_LVX.log");
    QString StyleFile = QStringLiteral("tqLVX_Style.ini");
    QString ComponentFile = QStringLiteral("tqLVX_Component.ini");

    // [Colours] status colours of absence lists and calendars
    QColor Awaiting = QColor(0, 0, 255);
    QColor Planned = QColor(0, 80, 0);
    QColor Approved = QColor(0, 128, 0);
    QColor FutureApproved = QColor(128, 0, 0);
    QColor Rejected = QColor(255, 0, 0);
    QColor NotTaken = QColor(0, 80, 0);

    // [Message] confirmation switches of the module forms
    bool RecordChanged = false;
    bool RecordDeleted = true;
    bool DataChanged_LeaveNode = true;
    bool DataChanged_LeaveDetail = true;

    // [PLUGIN]
    int PluginActiveModule = -1;

    // [Employee Settings]
    QString CurrentUser;  // key LastKnownUser
    int EmployeeNumberLength = 4;
    bool IncludeExEmployees = false;
    int Grade_Code = 1;
    int Department_Code = 1;
    int Security_Id = 1;
    int Location_Code = 1;
    int Stat_Code = 1;
    int Job_Code = 1;
    int Address_Type = 1;

    // [Other Settings]
    int First_Day = 1;
    int Scheme_Code = 1;
    bool Add_Closed_Year = true;
    bool Allow_cached_ABS = true;  // [Absence Type] overrides [Other Settings]
    QString DateFormat = QStringLiteral("dd/mm/yyyy");
    QString ShortDateFormat = QStringLiteral("dd/mm/yy");

    // [TimeClock], [TimeSheet], [Absence Type], [Year Type]
    bool Allow_TC_TO_ABS = true;
    bool Allow_TC_TO_TMS = true;
    bool Allow_TMS_TO_ABS = true;
    bool Absence_Hours = false;
    bool Year_System_Aniversary = false;

    // [MainShell]
    bool RememberLastNode = false;  // key RemeberLastNode
    QString LastNode;

    // [SMTP]
    QString SMTP_HelloName = QStringLiteral("LVX");
    QString SMTP_UserName;
    QString SMTP_Password;  // plain in memory, encrypted in the file
    QString SMTP_Host;
    bool SMTP_Enabled = false;
    bool SMTP_ConfirmBeforeSending = false;
    bool SMTP_HTMLEmail = false;
    bool SMTP_Email_Auth_Type_Login = false;
    int SMTP_Port = 25;

    // [Timer] Interval, milliseconds of the delayed detail refresh
    int RefreshTimerInterval = 300;

    // [UPDATE] read for the update plug-in, never written
    QString Update_UserName = QStringLiteral("lvxupdate");
    QString Update_Password;
    QString Update_server = QStringLiteral("update.velmo-software.com");

    // [Wizards]
    bool Wizard_New_Year = false;
    bool Wizard_DB_Migration = false;
    bool Wizard_First_Use_LVX = true;

    // [Metaserver]
    QString MetaserverConnectionName = QStringLiteral("dbRidiDuva");

    // Built by the data module from the database settings, not stored in the file.
    QString NumberFormat;
};
