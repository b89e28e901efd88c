#include "core/goods/unfinishedbills.h"

#include "core/db/query.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>
#include <cerrno>
#include <csignal>

namespace th::goods::drafts {

namespace {

const QString kTable = QStringLiteral("BillDraft");

bool ensureTable(Database &db, Query &)
{
    return db.hasTable(kTable) || createTable(db);
}

// Boot and start time of a process: a process id alone may be given again
// after a restart of the machine or of many programs.
QString processIdentity(qint64 pid)
{
    QFile boot(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!boot.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20)
        return {};
    return QString::fromLatin1(boot.readAll().trimmed() + ':' + fields.at(19));
}

// True when the process that wrote the mark still runs.
bool processRuns(qint64 pid, const QString &identity)
{
    if (pid <= 0 || (::kill(pid_t(pid), 0) != 0 && errno != EPERM))
        return false;
    return identity.isEmpty() || processIdentity(pid) == identity;
}

QString thisHost()
{
    return QSysInfo::machineHostName();
}

} // namespace

Outcome createTable(Database &db)
{
    Query q(db);
    if (q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS BillDraft (DraftBill INTEGER PRIMARY KEY, "
                              "DraftHost TEXT, DraftProcess INTEGER, DraftStarted TEXT)")) < 0)
        return q.outcome();
    return Outcome::success();
}

Outcome mark(Database &db, qint64 billIndex)
{
    Query q(db);
    if (!ensureTable(db, q))
        return q.outcome();
    Batch b(db);
    addMark(b, billIndex);
    return b.run(kMsgExecFailed) ? Outcome::success() : b.outcome();
}

void addMark(Batch &batch, qint64 billIndex)
{
    addClear(batch, billIndex);
    // The mark is keyed by its bill; no new key to hand back.
    batch.add(QStringLiteral("INSERT INTO BillDraft (DraftBill, DraftHost, DraftProcess, DraftStarted) "
                             "VALUES (?, ?, ?, ?)"),
              {billIndex, thisHost(), QCoreApplication::applicationPid(),
               processIdentity(QCoreApplication::applicationPid())});
}

void addClear(Batch &batch, qint64 billIndex)
{
    batch.add(QStringLiteral("DELETE FROM BillDraft WHERE DraftBill = ?"), {billIndex});
}

Outcome clear(Database &db, qint64 billIndex)
{
    if (!db.hasTable(kTable))
        return Outcome::success();
    Query q(db);
    if (q.exec(QStringLiteral("DELETE FROM BillDraft WHERE DraftBill = ?"), {billIndex}) < 0)
        return q.outcome();
    return Outcome::success();
}

QList<UnfinishedBill> unfinished(Database &db, Outcome &outcome)
{
    outcome = Outcome::success();
    QList<UnfinishedBill> out;
    // Both at once: one round trip on a server. Only a set without the table
    // (from before it existed, opened without its upgrade) asks for it.
    Batch b(db);
    // Marks whose bill is gone (deleted elsewhere) mean nothing any more.
    b.add(QStringLiteral("DELETE FROM BillDraft WHERE DraftBill NOT IN (SELECT BillIndex FROM Bill)"));
    const int marks = b.add(QStringLiteral(
        "SELECT DraftBill, DraftHost, DraftProcess, DraftStarted, BillKind, BillSerial, BillCreateTime, "
        "BillUser, "
        "BillSum, (SELECT count(*) FROM Store WHERE StoreBill = DraftBill) AS LineCount "
        "FROM BillDraft JOIN Bill ON BillIndex = DraftBill WHERE DraftBill > 1 ORDER BY DraftBill"));
    if (!b.run(kMsgOpenFailed)) {
        if (db.hasTable(kTable))
            outcome = b.outcome();
        return out;
    }
    const RowSet &rows = b.rows(marks);
    const QString host = thisHost();
    for (int i = 0; i < rows.size(); ++i) {
        const qint64 pid = rows.value(i, QStringLiteral("DraftProcess")).toLongLong();
        // Another machine's windows cannot be seen from here: their bills are left alone.
        if (rows.value(i, QStringLiteral("DraftHost")).toString() != host)
            continue;
        if (processRuns(pid, rows.value(i, QStringLiteral("DraftStarted")).toString()))
            continue;
        UnfinishedBill b;
        b.index = rows.value(i, QStringLiteral("DraftBill")).toLongLong();
        b.kind = rows.value(i, QStringLiteral("BillKind")).toString();
        b.serial = rows.value(i, QStringLiteral("BillSerial")).toString();
        b.date = fromSqlDate(rows.value(i, QStringLiteral("BillCreateTime")));
        b.partner = rows.value(i, QStringLiteral("BillUser")).toString();
        b.sum = rows.value(i, QStringLiteral("BillSum")).toDouble();
        b.lines = rows.value(i, QStringLiteral("LineCount")).toInt();
        out << b;
    }
    return out;
}

} // namespace th::goods::drafts
