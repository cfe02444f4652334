/*
 * Hashes and checks passwords with libsodium's crypto_pwhash string API, and generates random
 * passwords from an unambiguous alphabet. Each public function first calls ensureSodium, so
 * callers need no separate set-up step.
 */
#include "TPasswordHash.h"

#include "ESchemaError.h"

#include <sodium.h>

using namespace Qt::StringLiterals;

namespace {

void ensureSodium()
{
    // sodium_init returns 1 when already initialised, so only a negative result means failure and
    // repeated calls are harmless.
    if (sodium_init() < 0)
        throw ESchemaError(u"The cryptography library could not be initialised."_s);
}

} // namespace

QString TPasswordHash::hash(const QString& password)
{
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0) {
        // A non-zero return here means libsodium could not allocate the memory the hash needs.
        throw ESchemaError(u"Not enough memory to hash a password."_s);
    }
    // The hash string is plain ASCII, so Latin-1 conversion keeps it intact.
    return QString::fromLatin1(out);
}

bool TPasswordHash::verify(const QString& hashText, const QString& password)
{
    ensureSodium();
    const QByteArray stored = hashText.toLatin1();
    // libsodium reads the stored hash as a NUL-terminated string of fewer than
    // crypto_pwhash_STRBYTES bytes, so empty or oversized text is rejected up front rather than
    // passed on.
    if (stored.isEmpty() || stored.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

QString TPasswordHash::generate(int length)
{
    ensureSodium();
    // 57 characters; randombytes_uniform gives an unbiased index below size, and a length of zero
    // or less yields an empty string.
    static constexpr char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    constexpr quint32 size = sizeof(alphabet) - 1;
    QString password;
    password.reserve(length);
    for (int i = 0; i < length; ++i)
        password.append(QLatin1Char(alphabet[randombytes_uniform(size)]));
    return password;
}
