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
