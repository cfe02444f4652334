#pragma once

#include <QByteArray>
#include <QString>

// Keeps secrets of the settings file (the SMTP password) encrypted with a per-user key.
// The key lives in the user's configuration folder, readable by the user alone (0600).
class TSecretBox
{
public:
    // "secretbox:" + base64(nonce + ciphertext); an empty text stays empty.
    static QString Protect(const QString& plain);
    // Decrypts a protected value; a value without the prefix is a legacy plain text and is returned
    // as it is. Throws ELvxError when a protected value cannot be decrypted with this user's key.
    static QString Unprotect(const QString& stored);
    static bool IsProtected(const QString& stored);
    static QString KeyFileName();

private:
    static QByteArray ReadOrCreateKey(bool create);
};
