#pragma once
// Where a server account set lives: host (a name, an address or a socket
// folder), port, database and user. The master list keeps it as one text in the
// place of a file path, "postgresql://user@host:port/database"; no password is
// ever part of it.
#include <QString>
#include <optional>

namespace th {

struct ServerLocation {
    QString host;
    int port = 5432;
    QString database;
    QString user;
    // Encryption: libpq's sslmode ("disable", "prefer", "require", "verify-ca",
    // "verify-full"); empty means the default for the host (see effectiveSslMode).
    QString sslMode;
    // The certificate of the authority that signed the server's, for verify-ca/-full.
    QString sslRootCert;
    // True when the text carried a password ("user:secret@host"): never used,
    // since it would show in the list of processes and in the master list.
    bool passwordGiven = false;

    // prefer on this machine (a socket folder, localhost), require elsewhere.
    QString effectiveSslMode() const;
    // A refusal of what the location names, or empty: an unknown sslmode, a
    // certificate path that is missing or could change the connection options.
    QString problem() const;

    // True when a stored path names a server set rather than a file.
    static bool isServerText(const QString &path);
    static std::optional<ServerLocation> parse(const QString &text);
    QString toText() const;
    // "user@host:port/database", for messages and the list.
    QString display() const;
    // The server without the database: "host:port".
    QString server() const;
    bool isComplete() const { return !host.isEmpty() && port > 0 && !database.isEmpty() && !user.isEmpty(); }
};

} // namespace th
