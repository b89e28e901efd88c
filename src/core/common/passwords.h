#pragma once
// Stored passwords are Argon2id hash strings; the empty text means "no password".
#include <QString>

namespace th::passwords {

// The text to store for `plain`: empty for an empty password, else a hash string.
QString hash(const QString &plain);
// True when `plain` matches the stored text (an empty store matches only "").
bool verify(const QString &stored, const QString &plain);
bool isEmpty(const QString &stored);

} // namespace th::passwords
