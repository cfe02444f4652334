#pragma once

#include <QString>

// Passwords are kept only as argon2id hash strings (libsodium's crypto_pwhash_str with the
// interactive limits); the hash string carries its own salt and parameters.
class TPasswordHash
{
public:
    static QString hash(const QString& password);
    static bool verify(const QString& hashText, const QString& password);
    // A random password of letters and digits that are hard to confuse (no 0/O, 1/l/I).
    static QString generate(int length = 16);
};
