/*
 * Hashes and checks operator passwords with libsodium's crypto_pwhash string format, which carries
 * its own salt and limits in the stored text. The password goes in as UTF-8, and the hash is kept
 * as Latin-1 text.
 */
#include "data/PasswordHash.h"

#include <sodium.h>

namespace {

bool sodiumReady()
{
    // sodium_init runs once, on the first call to either function. If it fails, every later hash
    // is empty and every check is false.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}  // namespace

QString HashPassword(const QString &password)
{
    if (!sodiumReady())
        return {};
    const QByteArray bytes = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(hash);
}

bool VerifyPassword(const QString &storedHash, const QString &password)
{
    if (!sodiumReady() || storedHash.isEmpty())
        return false;
    const QByteArray hash = storedHash.toLatin1();
    // A stored text too long to fit crypto_pwhash_STRBYTES with its terminator cannot be a hash
    // made here.
    if (hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray bytes = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(), static_cast<unsigned long long>(bytes.size())) == 0;
}
