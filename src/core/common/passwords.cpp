/*
 * Hashes and checks stored passwords with libsodium's crypto_pwhash string form. The empty text
 * stands for "no password" both when storing and when checking.
 */
#include "core/common/passwords.h"

#include <sodium.h>

namespace th::passwords {

namespace {
bool ready()
{
    // sodium_init runs once, on the first call. A negative result makes every later hash of a
    // non-empty password empty and every check against a stored hash false.
    static const bool ok = sodium_init() >= 0;
    return ok;
}
} // namespace

QString hash(const QString &plain)
{
    if (plain.isEmpty() || !ready())
        return {};
    const QByteArray p = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // Interactive limits: a sign-in stays quick on a shop's old computer.
    if (crypto_pwhash_str(out, p.constData(), static_cast<unsigned long long>(p.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    // crypto_pwhash_str writes a NUL-terminated ASCII string, so the Latin-1 read ends where the
    // hash ends.
    return QString::fromLatin1(out);
}

bool verify(const QString &stored, const QString &plain)
{
    if (stored.isEmpty())
        return plain.isEmpty();
    if (!ready())
        return false;
    const QByteArray s = stored.toLatin1();
    const QByteArray p = plain.toUtf8();
    return crypto_pwhash_str_verify(s.constData(), p.constData(),
                                    static_cast<unsigned long long>(p.size())) == 0;
}

bool isEmpty(const QString &stored)
{
    return stored.isEmpty();
}

} // namespace th::passwords
