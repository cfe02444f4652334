/*
 * Prepares a settings copy for the server and completes a loaded copy from the local file.
 * ForServer starts from all lines of the copy, then puts the SMTP password in its protected form
 * and removes every other unprotected, non-empty password value. KeepLocalSecrets adds local
 * password keys the copy lacks and leaves existing ones untouched.
 */
#include "TSettingsSecrets.h"

#include "TAuditText.h"
#include "TMemIniFile.h"
#include "TSecretBox.h"

using namespace Qt::StringLiterals;

namespace {
// Section and key are compared without regard to case.
bool IsSmtpPassword(const QString& section, const QString& key)
{
    return section.compare(u"SMTP"_s, Qt::CaseInsensitive) == 0 && key.compare(u"Password"_s, Qt::CaseInsensitive) == 0;
}
}

QStringList TSettingsSecrets::ForServer(const TMemIniFile& copy)
{
    TMemIniFile stored;
    // The stored copy starts with every line, so keys other than passwords pass unchanged.
    stored.SetStrings(copy.GetStrings());
    for (const QString& section : copy.ReadSections()) {
        for (const auto& [key, value] : copy.ReadSectionEntries(section)) {
            // Empty values and values already protected stay as they are.
            if (!TAuditText::IsPasswordName(key) || value.isEmpty() || TSecretBox::IsProtected(value))
                continue;
            if (IsSmtpPassword(section, key))
                stored.WriteString(section, key, TSecretBox::Protect(value));
            else
                stored.DeleteKey(section, key);
        }
    }
    return stored.GetStrings();
}

void TSettingsSecrets::KeepLocalSecrets(TMemIniFile& copy, const TMemIniFile& local)
{
    for (const QString& section : local.ReadSections()) {
        for (const auto& [key, value] : local.ReadSectionEntries(section)) {
            // A password the copy already holds is kept, even if the local value differs.
            if (TAuditText::IsPasswordName(key) && !copy.ValueExists(section, key))
                copy.WriteString(section, key, value);
        }
    }
}
