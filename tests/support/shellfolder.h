#pragma once
// A private program folder for the shell tests: the staged master database,
// blank template and demonstration set copied into a temporary folder, with a
// process state pointing at it and a connection on the master database.
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/session/session.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace th::shelltest {

class ProgramFolder {
public:
    ProgramFolder()
    {
        static QAtomicInt counter;
        m_db = std::make_unique<Database>(QStringLiteral("shellfolder%1").arg(counter.fetchAndAddRelaxed(1)));
        const QString stage = QStringLiteral(TH_STAGE_DIR);
        QDir().mkpath(m_dir.filePath(QStringLiteral("DataBase")));
        m_ok = copy(stage + QStringLiteral("/TallyHouse.MDB"), path(QStringLiteral("TallyHouse.MDB"))) &&
               copy(stage + QStringLiteral("/TallyShare.dll"), path(QStringLiteral("TallyShare.dll"))) &&
               copy(stage + QStringLiteral("/DataBase/软件演示帐套.ddb"),
                    path(QStringLiteral("DataBase/软件演示帐套.ddb")));
        session.setProgramFolder(m_dir.path());
        if (m_ok)
            m_ok = m_db->open(path(QStringLiteral("TallyHouse.MDB"))).ok;
    }

    bool ok() const { return m_ok; }
    Database &db() { return *m_db; }
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    QString folder() const { return m_dir.path(); }

    // A blank account set file under the folder, made the way the program makes one.
    bool makeSet(const QString &relative) const
    {
        return copy(path(QStringLiteral("TallyShare.dll")), path(relative));
    }

    // Adds a row to the master list; `path` as stored.
    qint64 addSetRow(const QString &name, const QString &storedPath, const QString &tips = {})
    {
        Query q(*m_db);
        return q.insert(QStringLiteral("SoftData"), {{"SoftDataName", name},
                                                     {"SoftDataPath", storedPath},
                                                     {"SoftDataTips", tips},
                                                     {"SoftDataTime", QStringLiteral("2024-01-01")},
                                                     {"SoftDataState", QStringLiteral("正常")}});
    }

    static bool copy(const QString &from, const QString &to)
    {
        QFile::remove(to);
        if (!QFile::copy(from, to))
            return false;
        return QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }

    static QByteArray bytes(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    Session session;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    bool m_ok = false;
};

} // namespace th::shelltest
