#pragma once
// The engine the core tests run on. ctest runs every core test twice: on SQLite
// files, and with TH_TEST_ENGINE=postgresql on the throw-away server that the
// test command starts (TH_PG_DIR names its folder: "connection" and "pgpass").
// A test book is then a new database on that server, made from the same blank
// template file; when the server cannot be reached the fixture fails.
#include "core/db/database.h"
#include "core/db/serveradmin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <optional>

namespace th::testengine {

inline bool onServer()
{
    return qEnvironmentVariable("TH_TEST_ENGINE") == QLatin1String("postgresql");
}

// The test server, or nothing (with the reason) when it is not set up.
inline std::optional<ServerLocation> server(QString *why = nullptr)
{
    const QString dir = qEnvironmentVariable("TH_PG_DIR");
    QFile file(QDir(dir).filePath(QStringLiteral("connection")));
    if (dir.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        if (why)
            *why = QStringLiteral("the test server is not running (TH_PG_DIR=%1)").arg(dir);
        return std::nullopt;
    }
    ServerLocation s;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const int eq = line.indexOf('=');
        const QString key = QString::fromUtf8(line.left(eq)), value = QString::fromUtf8(line.mid(eq + 1));
        if (key == QLatin1String("host"))
            s.host = value;
        else if (key == QLatin1String("port"))
            s.port = value.toInt();
        else if (key == QLatin1String("user"))
            s.user = value;
    }
    qputenv("PGPASSFILE", QDir(dir).filePath(QStringLiteral("pgpass")).toLocal8Bit());
    return s;
}

// Drops the databases this test process made, when it ends.
inline void dropAtExit(const ServerLocation &where)
{
    static QList<ServerLocation> made;
    static bool hooked = false;
    made << where;
    if (!hooked) {
        hooked = true;
        qAddPostRoutine([] {
            for (ServerLocation w : made) {
                Database admin(QStringLiteral("th-test-drop"));
                const QString name = w.database;
                w.database = QStringLiteral("postgres");
                if (admin.openServer(w))
                    QSqlQuery(admin.handle())
                        .exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
            }
            made.clear();
        });
    }
}

// A new database on the test server holding a copy of the account set `sourceFile`.
inline Outcome openServerCopy(Database &db, const QString &sourceFile)
{
    QString why;
    auto where = server(&why);
    if (!where)
        return Outcome::fail(why);
    where->database = QStringLiteral("tht_") + QUuid::createUuid().toString(QUuid::Id128);
    if (const Outcome made = serveradmin::createAccountSet(*where, {}, sourceFile); !made) {
        qWarning("test server: %s %s", qPrintable(made.message), qPrintable(made.detail));
        return Outcome::fail(made.message + QLatin1Char(' ') + made.detail);
    }
    dropAtExit(*where);
    return db.openServer(*where);
}

// Copies the file `sourceFile` into `dir` as `name` and opens the copy.
inline Outcome openFileCopy(const QTemporaryDir &dir, Database &db, const QString &name,
                            const QString &sourceFile)
{
    const QString target = dir.filePath(name);
    QFile::remove(target);
    if (!QFile::copy(sourceFile, target))
        return Outcome::fail(QStringLiteral("cannot copy ") + sourceFile);
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return db.open(target);
}

// Opens a private copy of the account set `sourceFile` (a copy of the file in
// `dir` under `name`, or a new database on the test server).
inline Outcome openCopy(const QTemporaryDir &dir, Database &db, const QString &name,
                        const QString &sourceFile)
{
    return onServer() ? openServerCopy(db, sourceFile) : openFileCopy(dir, db, name, sourceFile);
}

// Makes every `event` ("Update", "Delete", "Insert") on `table` fail, as a
// full disk or a lost server would, on either engine; with `when` (a condition
// on NEW or OLD) only the rows it holds for.
inline bool failOn(Database &db, const QString &event, const QString &table, const QString &when = {})
{
    QSqlQuery q(db.handle());
    if (db.isServer())
        return q.exec(QStringLiteral("CREATE OR REPLACE FUNCTION boom() RETURNS trigger LANGUAGE plpgsql AS "
                                     "'BEGIN RAISE EXCEPTION ''disk gone''; END'")) &&
               q.exec(QStringLiteral(
                          "CREATE TRIGGER boom BEFORE %1 ON %2 FOR EACH ROW %3 EXECUTE FUNCTION boom()")
                          .arg(event, table,
                               when.isEmpty() ? QString() : QStringLiteral("WHEN (%1)").arg(when)));
    return q.exec(
        QStringLiteral("CREATE TRIGGER boom BEFORE %1 ON %2 %3 BEGIN SELECT RAISE(ABORT, 'disk gone'); END")
            .arg(event, table, when.isEmpty() ? QString() : QStringLiteral("WHEN ") + when));
}

inline QString blankTemplate()
{
    return QDir(QStringLiteral(TH_STAGE_DIR)).filePath(QStringLiteral("TallyShare.dll"));
}

} // namespace th::testengine
