/*
 * Keeps a settings secret as text made of a fixed prefix and the base64 of a random nonce followed
 * by a libsodium secretbox, sealed with a key held in a file under the user's generic
 * configuration folder. Protect creates that key file on first use, while Unprotect only reads it.
 * A profile without the key therefore cannot decrypt and gets an error asking for the value again.
 * Text without the prefix passes through Unprotect unchanged, so plain and sealed values can be
 * stored side by side.
 */
#include "TSecretBox.h"

#include "ELvxError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sodium.h>

using namespace Qt::StringLiterals;

namespace {

const QString kPrefix = u"secretbox:"_s;

void InitSodium()
{
    // sodium_init returns 1 when the library is already initialised, so calling it before each
    // operation is harmless; only a negative result is a failure.
    if (sodium_init() < 0)
        throw ELvxError(u"The encryption library could not be initialised."_s);
}

} // namespace

QString TSecretBox::KeyFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + u"/Velmo Software/LVX/secret.key"_s;
}

bool TSecretBox::IsProtected(const QString& stored)
{
    return stored.startsWith(kPrefix);
}

QString TSecretBox::Protect(const QString& plain)
{
    // An empty secret is stored as empty text, not sealed; Unprotect returns it as it is because
    // it lacks the prefix.
    if (plain.isEmpty())
        return QString();
    InitSodium();
    const QByteArray key = ReadOrCreateKey(true);
    const QByteArray message = plain.toUtf8();
    // Layout: the nonce, then the MAC and ciphertext that crypto_secretbox_easy writes together.
    // With libsodium's 24-byte nonce and 16-byte MAC, "abc" needs 43 bytes, which is 60 base64
    // characters.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(message.constData()),
                          static_cast<unsigned long long>(message.size()), nonce,
                          reinterpret_cast<const unsigned char*>(key.constData()));
    return kPrefix + QString::fromLatin1(box.toBase64());
}

QString TSecretBox::Unprotect(const QString& stored)
{
    if (!IsProtected(stored))
        return stored;
    InitSodium();
    const QByteArray key = ReadOrCreateKey(false);
    const QByteArray box = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
    // The open call gets everything after the nonce, MAC included: 19 bytes of that 43-byte box,
    // which yield the 3 message bytes.
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (key.isEmpty() || box.size() < overhead)
        throw ELvxError(u"A protected setting cannot be read on this account; please enter it again."_s);
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    QByteArray message(box.size() - overhead, Qt::Uninitialized);
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(message.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(box.size() - crypto_secretbox_NONCEBYTES), nonce,
                                   reinterpret_cast<const unsigned char*>(key.constData()))
        != 0)
        throw ELvxError(u"A protected setting cannot be read on this account; please enter it again."_s);
    return QString::fromUtf8(message);
}

QByteArray TSecretBox::ReadOrCreateKey(bool create)
{
    const QString fileName = KeyFileName();
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray key = file.readAll();
        if (key.size() != crypto_secretbox_KEYBYTES)
            throw ELvxError(u"The key file %1 is damaged."_s.arg(fileName));
        return key;
    }
    // Reading never creates a key, because a fresh key could not open values sealed with an
    // earlier one.
    if (!create)
        return QByteArray();
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QByteArray key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key.data()));
    // Created with owner-only permissions so the key is never readable by others, not even briefly.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(key) != key.size() || !file.flush())
        throw ELvxError(u"The key file %1 cannot be written."_s.arg(fileName));
    return key;
}
