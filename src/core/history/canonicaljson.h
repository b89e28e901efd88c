#pragma once
// The bytes a journal entry's hash is taken over: its texts as one compact
// JSON array of strings. Entries already stored were hashed over what
// QJsonDocument writes for that array, so these bytes are the same, byte for
// byte; written directly, they cost a fraction of building the document on
// every write and every entry checked.
#include <QByteArray>
#include <QStringView>
#include <initializer_list>

namespace th::history {

QByteArray compactStringArray(std::initializer_list<QStringView> texts);

// Appends `text` as a JSON string, quoted and escaped the same way.
void appendJsonString(QByteArray &out, QStringView text);

} // namespace th::history
