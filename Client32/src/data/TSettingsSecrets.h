#pragma once

#include <QStringList>

class TMemIniFile;

// Keeps passwords out of the copies of the settings file that the server stores for each user.
// The SMTP password travels in its protected form only; any other password key stays on the
// workstation: it is left out of the stored copy and put back from the local file on loading.
class TSettingsSecrets
{
public:
    // The lines of the copy as the server may store them.
    static QStringList ForServer(const TMemIniFile& copy);
    // Password keys of the local settings file that the loaded copy lacks are taken over.
    static void KeepLocalSecrets(TMemIniFile& copy, const TMemIniFile& local);
};
