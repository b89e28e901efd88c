#include "core/history/journal.h"

#include "core/db/query.h"
#include "core/db/sqlitefile.h"
#include "core/history/canonicaljson.h"
#include "core/users/serverroles.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>
#include <QSysInfo>
#include <atomic>
#include <cmath>
#include <sodium.h>
#include <sqlite3.h>

namespace th::history {

namespace {

std::atomic<bool> recording{true};

struct Context {
    QMutex lock;
    QString user;
    QString origin;
    std::function<QString()> source;
};

Context &context()
{
    static Context c;
    return c;
}

// The hash before the first entry of a journal that was never cut.
const QString kGenesis = QString(64, QLatin1Char('0'));

// Fields of a cut entry's changes.
const QString kCutBefore = QStringLiteral("清除日期");
const QString kCutCount = QStringLiteral("清除条数");
const QString kCutSeq = QStringLiteral("保留起点");
const QString kCutHash = QStringLiteral("起点前哈希");

struct Entry {
    qint64 index = 0;
    qint64 seq = 0;
    QString time, user, station, origin, action, kind;
    qint64 key = 0;
    QString label, changes, previous, hash;
};

const QString kColumns =
    QStringLiteral("HistoryIndex, HistorySeq, HistoryTime, HistoryUser, HistoryStation, "
                   "HistoryOrigin, HistoryAction, HistoryKind, HistoryKey, HistoryLabel, "
                   "HistoryChanges, HistoryPrev, HistoryHash");

// The entry as hashed: its fields in a fixed order with the hash before it,
// as one compact JSON array, so no field can run into the next. The running
// number is left out: the links say the order, and the number only shows
// where an entry went missing or came in, also after a renumbering.
QString hashOf(const Entry &e, const QString &previous)
{
    static const bool ready = sodium_init() >= 0;
    Q_UNUSED(ready);
    const QString key = QString::number(e.key);
    const QByteArray bytes = compactStringArray(
        {e.time, e.user, e.station, e.origin, e.action, e.kind, key, e.label, e.changes, previous});
    unsigned char out[32];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char *>(bytes.constData()),
                       quint64(bytes.size()), nullptr, 0);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(out), sizeof out).toHex());
}

Entry entryOf(const QSqlQuery &q)
{
    Entry e;
    e.index = q.value(0).toLongLong();
    e.seq = q.value(1).toLongLong();
    e.time = q.value(2).toString();
    e.user = q.value(3).toString();
    e.station = q.value(4).toString();
    e.origin = q.value(5).toString();
    e.action = q.value(6).toString();
    e.kind = q.value(7).toString();
    e.key = q.value(8).toLongLong();
    e.label = q.value(9).toString();
    e.changes = q.value(10).toString();
    e.previous = q.value(11).toString();
    e.hash = q.value(12).toString();
    return e;
}

} // namespace

namespace {

// The newest entry, and a new one.
const QString kLastEntry =
    QStringLiteral("SELECT HistorySeq, HistoryHash FROM History ORDER BY HistorySeq DESC LIMIT 1");
const QString kInsertEntry =
    QStringLiteral("INSERT INTO History (HistorySeq, HistoryTime, HistoryUser, HistoryStation, "
                   "HistoryOrigin, HistoryAction, HistoryKind, HistoryKey, HistoryLabel, "
                   "HistoryChanges, HistoryPrev, HistoryHash) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// The server's clock, as seconds since 1970 (and so in no time zone).
const QString kServerClock =
    QStringLiteral("SELECT CAST(extract(epoch FROM CURRENT_TIMESTAMP) AS double precision)");

// Local time of the server's clock reading (now on this machine's clock without one).
QString localTime(const QVariant &serverClock)
{
    const QDateTime t = serverClock.isValid() && !serverClock.isNull()
                            ? QDateTime::fromMSecsSinceEpoch(qint64(serverClock.toDouble() * 1000.0))
                            : QDateTime::currentDateTime();
    return t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

QString timestamp(Database &db)
{
    if (db.isServer()) {
        Query q(db);
        return localTime(q.scalar(kServerClock));
    }
    // Every write asks; the text changes once a second.
    thread_local qint64 second = -1;
    thread_local QString text;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (now != second) {
        text = QDateTime::fromSecsSinceEpoch(now).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        second = now;
    }
    return text;
}

QJsonValue jsonOf(const QVariant &v)
{
    if (v.isNull())
        return QJsonValue::Null;
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QJsonValue(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QJsonValue(v.toDouble());
    case QMetaType::QDate:
        return QJsonValue(v.toDate().toString(Qt::ISODate));
    default:
        return QJsonValue(v.toString());
    }
}

namespace {

// A statement the journal reads on every write, kept prepared by the SQLite
// connection (a server set reads through Query); nullptr on an error (see
// outcome). The caller reads its rows and finishes it.
QSqlQuery *keptRead(Database &db, const QString &sql, const Binds &binds, Outcome &outcome)
{
    outcome = Outcome::success();
    QString error;
    QSqlQuery *st = db.reusableStatement(sql, &error);
    if (!st) {
        outcome = Outcome::fail(kMsgOpenFailed, {}, error);
        return nullptr;
    }
    // Each row is read once: none is kept for scrolling back.
    st->setForwardOnly(true);
    for (int i = 0; i < binds.size(); ++i)
        st->bindValue(i, Query::toStored(binds[i]));
    if (!st->exec()) {
        outcome = Outcome::fail(kMsgOpenFailed, {}, st->lastError().text());
        st->finish();
        return nullptr;
    }
    return st;
}

QString describe(const Entry &e)
{
    return QStringLiteral("%1 %2 %3 %4 %5").arg(e.time, e.user, e.action, e.kind, e.label).simplified();
}

} // namespace

void setRecording(bool on)
{
    recording = on;
}

void setUser(const QString &user)
{
    QMutexLocker l(&context().lock);
    context().user = user;
}

QString user()
{
    QMutexLocker l(&context().lock);
    return context().user;
}

void setOrigin(const QString &origin)
{
    QMutexLocker l(&context().lock);
    context().origin = origin;
}

void setOriginSource(std::function<QString()> source)
{
    QMutexLocker l(&context().lock);
    context().source = std::move(source);
}

QString origin()
{
    std::function<QString()> source;
    QString fixed;
    {
        QMutexLocker l(&context().lock);
        source = context().source;
        fixed = context().origin;
    }
    const QString asked = source ? source() : QString();
    return asked.isEmpty() ? fixed : asked;
}

QString station()
{
    static const QString host = QSysInfo::machineHostName();
    return host;
}

namespace {

// A password hash is never shown: the entry says only that it was set or cleared.
bool isSecret(QStringView field)
{
    return field == QLatin1String("PowerKey") || field == QLatin1String("PowerEditKey");
}

QJsonValue hidden(const QJsonValue &v)
{
    return v.isNull() || v.isUndefined() ? QJsonValue(QJsonValue::Null)
           : v.toString().isEmpty()      ? QJsonValue(QStringLiteral("（无）"))
                                         : QJsonValue(QStringLiteral("（已设置）"));
}

// Appends `v` as compact JSON.
void appendValue(QByteArray &out, const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Bool:
        out += v.toBool() ? "true" : "false";
        return;
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // Whole numbers as integers; what JSON cannot hold as null.
        if (!qIsFinite(d))
            out += "null";
        else if (d == std::trunc(d) && std::abs(d) < 9007199254740992.0)
            out += QByteArray::number(qint64(d));
        else
            out += QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
        return;
    }
    case QJsonValue::String:
        appendJsonString(out, v.toString());
        return;
    case QJsonValue::Array:
        out += QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact);
        return;
    case QJsonValue::Object:
        out += QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
        return;
    default:
        out += "null";
    }
}

void appendPair(QByteArray &out, bool &first, const QString &field, QJsonValue older, QJsonValue newer)
{
    if (isSecret(field)) {
        older = hidden(older);
        newer = hidden(newer);
    }
    out += first ? "" : ",";
    first = false;
    appendJsonString(out, field);
    out += ":[";
    appendValue(out, older);
    out += ',';
    appendValue(out, newer);
    out += ']';
}

// The changes between two states of a record as the compact JSON text that the
// entry keeps: {"Field":[old,new],...} by field name, written straight from the
// two states (no document is built: this runs at every write).
QString changesOf(const QJsonObject &before, const QJsonObject &after)
{
    QByteArray out;
    out.reserve(64 * (before.size() + after.size()) + 2);
    out += '{';
    bool first = true;
    // Both objects hold their fields in name order: one walk through the two.
    auto b = before.begin(), a = after.begin();
    while (b != before.end() || a != after.end()) {
        const int order = b == before.end() ? 1 : a == after.end() ? -1 : QString::compare(b.key(), a.key());
        if (order < 0) {
            appendPair(out, first, b.key(), b.value(), QJsonValue::Null);
            ++b;
        } else if (order > 0) {
            appendPair(out, first, a.key(), QJsonValue::Null, a.value());
            ++a;
        } else {
            if (b.value() != a.value())
                appendPair(out, first, a.key(), b.value(), a.value());
            ++b;
            ++a;
        }
    }
    out += '}';
    return QString::fromUtf8(out);
}

} // namespace

QJsonObject differences(const QJsonObject &before, const QJsonObject &after)
{
    QJsonObject out;
    for (auto it = after.begin(); it != after.end(); ++it) {
        const QJsonValue old = before.value(it.key());
        if (old != it.value())
            out.insert(it.key(), QJsonArray{old.isUndefined() ? QJsonValue::Null : old, it.value()});
    }
    for (auto it = before.begin(); it != before.end(); ++it)
        if (!after.contains(it.key()))
            out.insert(it.key(), QJsonArray{it.value(), QJsonValue::Null});
    return out;
}

QString changesText(const QJsonObject &before, const QJsonObject &after)
{
    return changesOf(before, after);
}

QJsonObject rowOf(Database &db, const QString &table, const QString &keyColumn, qint64 key, Outcome *outcome)
{
    QJsonObject row;
    if (!recording)
        return row;
    if (!Query::isIdentifier(table) || !Query::isIdentifier(keyColumn)) {
        if (outcome)
            *outcome = Outcome::fail(kMsgOpenFailed, {}, QStringLiteral("bad table name"));
        return row;
    }
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table, keyColumn);
    if (!db.isServer()) {
        Outcome o;
        QSqlQuery *st = keptRead(db, sql, {key}, o);
        if (outcome)
            *outcome = o;
        if (!st)
            return row;
        if (st->next()) {
            const QSqlRecord rec = st->record();
            for (int c = 0; c < rec.count(); ++c)
                row.insert(rec.fieldName(c), jsonOf(st->value(c)));
        }
        st->finish();
        return row;
    }
    Query q(db);
    const RowSet r = q.fetch(sql, {key});
    if (outcome)
        *outcome = q.outcome();
    return objectOfRow(r);
}

QJsonObject objectOfRow(const RowSet &rows)
{
    QJsonObject row;
    if (!recording || rows.isEmpty())
        return row;
    for (int c = 0; c < rows.columns.size(); ++c)
        row.insert(rows.columns.at(c), jsonOf(rows.rows.at(0).at(c)));
    return row;
}

Outcome recordRow(Database &db, const QString &action, const QString &kind, qint64 key,
                  const QString &labelColumn, const QJsonObject &before, const QJsonObject &after)
{
    const QJsonObject &named = after.isEmpty() ? before : after;
    return record(db, {action, kind, key, named.value(labelColumn).toVariant().toString(), before, after});
}

Outcome recordWrite(Database &db, const QString &action, const QString &kind, const QString &table,
                    const QString &keyColumn, const QString &labelColumn, qint64 key,
                    const QJsonObject &before)
{
    Outcome o;
    const QJsonObject after = action == kActionDelete ? QJsonObject() : rowOf(db, table, keyColumn, key, &o);
    if (!o)
        return o;
    return recordRow(db, action, kind, key, labelColumn, before, after);
}

Outcome recordEvent(Database &db, const QString &action, const QString &label, const QJsonObject &details)
{
    Transaction t(db);
    if (!t.active())
        return t.outcome();
    if (Outcome o = record(db, {action, kKindSet, 0, label, {}, details}); !o)
        return o;
    return t.commit() ? Outcome::success() : t.outcome();
}

QJsonObject objectOf(const ColumnValues &values)
{
    QJsonObject out;
    if (!recording)
        return out;
    for (const auto &[column, value] : values)
        out.insert(column, jsonOf(Query::toStored(value)));
    return out;
}

namespace {

// The entry of a change, at `time`, not yet linked to the one before it.
Entry entryOf(const Change &change, const QString &time, const QString &changes)
{
    Entry e;
    e.time = time;
    e.user = user();
    e.station = station();
    e.origin = origin();
    e.action = change.action;
    e.kind = change.kind;
    e.key = change.key;
    e.label = change.label;
    e.changes = changes;
    return e;
}

// An edit that leaves every field as it was (a bill saved after only its
// lines changed, a setting saved as it stood) is no change to show.
bool unchanged(const Change &change)
{
    return change.action == kActionEdit && !change.before.isEmpty() && change.before == change.after;
}

} // namespace

void PendingEntry::addReads(Batch &reads)
{
    if (!recording)
        return;
    if (m_db.isServer())
        m_time = reads.add(kServerClock);
    // Read under the write lock the change already holds, so two stations'
    // entries follow one another and never fork the chain.
    m_last = reads.add(kLastEntry);
}

namespace {
Outcome insertInFile(Database &db, const Entry &e, const QString &previous);
} // namespace

void PendingEntry::addWrite(Batch &writes, const Batch &reads, const Change &change)
{
    if (!recording || m_last < 0 || unchanged(change))
        return;
    Entry e =
        entryOf(change, m_time < 0 ? timestamp(m_db) : localTime(reads.rows(m_time).rows.value(0).value(0)),
                changesOf(change.before, change.after));
    QString previous = kGenesis;
    e.seq = 1;
    const RowSet &last = reads.rows(m_last);
    if (m_seq >= 0) {
        e.seq = m_seq + 1;
        previous = m_hash;
    } else if (!last.isEmpty()) {
        e.seq = last.rows.at(0).value(0).toLongLong() + 1;
        previous = last.rows.at(0).value(1).toString();
    }
    e.hash = hashOf(e, previous);
    m_seq = e.seq;
    m_hash = e.hash;
    // In a file the change's transaction is open already: the entry goes in at
    // once, on the kept statement's own handle. Should that fail, the batch
    // writes it, and so fails the change with the engine's reason.
    if (!m_db.isServer() && insertInFile(m_db, e, previous))
        return;
    writes.add(kInsertEntry, {e.seq, e.time, e.user, e.station, e.origin, e.action, e.kind, e.key, e.label,
                              e.changes, previous, e.hash});
}

namespace {

// One of the statements the connection keeps prepared, bound and stepped
// straight on the engine's handle (the driver's bound-value bookkeeping costs
// more than the entry itself), and reset when done so that it is ready for
// its next use, by this or by the driver.
class FileStatement {
public:
    FileStatement(Database &db, const QString &sql) : m_handle(sqlitefile::sqliteHandle(db.handle()))
    {
        QString error;
        const QSqlQuery *kept = db.reusableStatement(sql, &error);
        const QVariant h = kept ? kept->result()->handle() : QVariant();
        if (h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0)
            m_stmt = *static_cast<sqlite3_stmt *const *>(h.constData());
        m_ok = m_handle && m_stmt && sqlite3_reset(m_stmt) == SQLITE_OK;
    }
    ~FileStatement()
    {
        if (m_stmt) {
            sqlite3_reset(m_stmt);
            sqlite3_clear_bindings(m_stmt);
        }
    }
    FileStatement(const FileStatement &) = delete;
    FileStatement &operator=(const FileStatement &) = delete;

    void bind(int i, const QString &text)
    {
        m_ok = m_ok && sqlite3_bind_text16(m_stmt, i, text.utf16(), int(text.size() * sizeof(char16_t)),
                                           SQLITE_STATIC) == SQLITE_OK;
    }
    void bind(int i, qint64 n) { m_ok = m_ok && sqlite3_bind_int64(m_stmt, i, n) == SQLITE_OK; }
    // True with a row; false at the end or on an error (see ok()).
    bool step()
    {
        if (!m_ok)
            return false;
        const int rc = sqlite3_step(m_stmt);
        m_ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
        return rc == SQLITE_ROW;
    }
    qint64 integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
    QString text(int column) const
    {
        const void *t = sqlite3_column_text16(m_stmt, column);
        return t ? QString(static_cast<const QChar *>(t), sqlite3_column_bytes16(m_stmt, column) / 2)
                 : QString();
    }
    Outcome outcome() const
    {
        return m_ok ? Outcome::success()
                    : Outcome::fail(kMsgOpenFailed, {},
                                    m_handle ? QString::fromUtf8(sqlite3_errmsg(m_handle))
                                             : QStringLiteral("no engine handle"));
    }

private:
    sqlite3 *m_handle = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    bool m_ok = false;
};

// The entry in a file: the one before it is read under the write lock the
// change holds, so that two stations' entries follow one another.
Outcome recordInFile(Database &db, const Change &change, const QString &changes)
{
    Entry e = entryOf(change, timestamp(db), changes);
    QString previous = kGenesis;
    e.seq = 1;
    {
        FileStatement last(db, kLastEntry);
        if (last.step()) {
            e.seq = last.integer(0) + 1;
            previous = last.text(1);
        }
        if (Outcome o = last.outcome(); !o)
            return o;
    }
    e.hash = hashOf(e, previous);
    return insertInFile(db, e, previous);
}

Outcome insertInFile(Database &db, const Entry &e, const QString &previous)
{
    FileStatement insert(db, kInsertEntry);
    insert.bind(1, e.seq);
    int i = 2;
    for (const QString *text : {&e.time, &e.user, &e.station, &e.origin, &e.action, &e.kind})
        insert.bind(i++, *text);
    insert.bind(i++, e.key);
    for (const QString *text : {&e.label, &e.changes, &previous, &e.hash})
        insert.bind(i++, *text);
    insert.step();
    return insert.outcome();
}

} // namespace

Outcome record(Database &db, const Change &change)
{
    if (!recording || unchanged(change))
        return Outcome::success();
    if (!db.isServer())
        return recordInFile(db, change, changesOf(change.before, change.after));
    Batch b(db);
    PendingEntry entry(db);
    entry.addReads(b);
    if (!b.run())
        return b.outcome();
    entry.addWrite(b, b, change);
    if (!b.run())
        return b.outcome();
    return Outcome::success();
}

Verdict verify(Database &db, Outcome &outcome, const ProgressFn &progress)
{
    outcome = Outcome::success();
    Verdict v;
    Query q(db);
    const qint64 total = q.scalar(QStringLiteral("SELECT count(*) FROM History"), {}, 0).toLongLong();
    if (!q.outcome()) {
        outcome = q.outcome();
        return v;
    }
    // Where the chain starts: before the first entry of a journal never cut, or
    // at the hash the latest cut kept.
    QHash<qint64, QString> cuts; // first kept number -> hash before it
    if (!q.open(QStringLiteral("SELECT HistoryChanges FROM History WHERE HistoryAction = ?"), {kActionCut})) {
        outcome = q.outcome();
        return v;
    }
    while (q.next()) {
        const QJsonObject c =
            QJsonDocument::fromJson(q.text(QStringLiteral("HistoryChanges")).toUtf8()).object();
        const qint64 seq = c.value(kCutSeq).toArray().at(1).toVariant().toLongLong();
        const QString hash = c.value(kCutHash).toArray().at(1).toString();
        if (seq > 0)
            cuts.insert(seq, hash);
    }

    Query read(db);
    read.setStreaming(true);
    if (!read.open(
            QStringLiteral("SELECT %1 FROM History ORDER BY HistorySeq, HistoryIndex").arg(kColumns))) {
        outcome = read.outcome();
        return v;
    }
    QSqlQuery &raw = read.raw();
    QString previous = kGenesis;
    QString beforePrevious;
    Entry last;
    bool first = true;
    qint64 expected = 1;
    int lastPercent = -1;
    auto bad = [&](Verdict::Problem p, const Entry &e, const QString &message) {
        v.problem = p;
        v.seq = e.seq;
        v.index = e.index;
        v.message = message;
        return v;
    };
    auto deleted = [&](qint64 from, const Entry &after) {
        v.problem = Verdict::Problem::Deleted;
        v.seq = from;
        v.index = 0;
        v.message =
            after.seq - 1 <= from
                ? QStringLiteral("操作日志第 %1 条记录在程序之外被删除了（其后一条：第 %2 条 %3）")
                      .arg(from)
                      .arg(after.seq)
                      .arg(describe(after))
                : QStringLiteral("操作日志第 %1 至 %2 条记录在程序之外被删除了（其后一条：第 %3 条 %4）")
                      .arg(from)
                      .arg(after.seq - 1)
                      .arg(after.seq)
                      .arg(describe(after));
        return v;
    };
    while (raw.next()) {
        const Entry e = entryOf(raw);
        ++v.entries;
        if (first) {
            first = false;
            // A journal that was cut starts at the hash its latest cut kept.
            if (e.seq != 1) {
                if (!cuts.contains(e.seq)) {
                    qint64 from = 1;
                    for (auto it = cuts.begin(); it != cuts.end(); ++it)
                        if (it.key() < e.seq)
                            from = qMax(from, it.key());
                    return deleted(from, e);
                }
                previous = cuts.value(e.seq);
            }
            expected = e.seq;
        }
        if (e.seq < expected)
            return bad(
                Verdict::Problem::Inserted, e,
                QStringLiteral("操作日志第 %1 条记录（%2）是在程序之外插入的").arg(e.seq).arg(describe(e)));
        const bool selfConsistent = hashOf(e, e.previous) == e.hash;
        if (e.previous == previous && !selfConsistent)
            return bad(
                Verdict::Problem::Edited, e,
                QStringLiteral("操作日志第 %1 条记录（%2）在程序之外被修改过").arg(e.seq).arg(describe(e)));
        if (e.previous != previous) {
            // An entry that follows on from the one before the previous one: the
            // previous one was put in by hand, with a hash of its own making.
            if (selfConsistent && !beforePrevious.isEmpty() && e.previous == beforePrevious)
                return bad(Verdict::Problem::Inserted, last,
                           QStringLiteral("操作日志第 %1 条记录（%2）是在程序之外插入的")
                               .arg(last.seq)
                               .arg(describe(last)));
            // A whole entry whose predecessor is missing.
            if (selfConsistent && e.seq > expected)
                return deleted(expected, e);
            if (selfConsistent)
                return bad(Verdict::Problem::Deleted, e,
                           QStringLiteral("操作日志第 %1 条记录（%2）之前有记录在程序之外被删除了")
                               .arg(e.seq)
                               .arg(describe(e)));
            // An entry that links to nothing the program wrote.
            return bad(
                Verdict::Problem::Inserted, e,
                QStringLiteral("操作日志第 %1 条记录（%2）是在程序之外插入的").arg(e.seq).arg(describe(e)));
        }
        if (e.seq > expected)
            return bad(
                Verdict::Problem::Edited, e,
                QStringLiteral("操作日志第 %1 条记录（%2）在程序之外被修改过").arg(e.seq).arg(describe(e)));
        beforePrevious = previous;
        previous = e.hash;
        last = e;
        expected = e.seq + 1;
        const int percent = total > 0 ? int(v.entries * 100 / total) : 100;
        if (percent != lastPercent) {
            lastPercent = percent;
            if (!reportProgress(progress, percent)) {
                outcome = Outcome::fail(kMsgCancelled);
                return v;
            }
        }
    }
    if (raw.lastError().isValid()) {
        outcome = Outcome::fail(kMsgOpenFailed, {}, raw.lastError().text());
        return v;
    }
    v.message = QStringLiteral("操作日志校验通过：共 %1 条记录，没有发现程序之外的改动").arg(v.entries);
    return v;
}

Outcome cut(Database &db, const QDate &date, const QString &signedInUser, qint64 *cleared)
{
    if (cleared)
        *cleared = 0;
    if (signedInUser != QStringLiteral("管理员"))
        return Outcome::fail(QStringLiteral("只有管理员可以清除操作日志"));
    if (!date.isValid())
        return Outcome::fail(QStringLiteral("请选择清除日期"));
    Transaction t(db);
    if (!t.active())
        return t.outcome();
    // The cut keeps the chain whole: it clears the entries before the first one
    // made on or after the date, and no later one.
    Query q(db);
    const QVariant firstKept = q.scalar(
        QStringLiteral("SELECT min(HistorySeq) FROM History WHERE HistoryTime >= ?"), {toSqlDate(date)});
    if (!q.outcome())
        return q.outcome();
    QVariant upTo = firstKept.isValid()
                        ? QVariant(firstKept.toLongLong() - 1)
                        : q.scalar(QStringLiteral("SELECT max(HistorySeq) FROM History"), {}, QVariant());
    if (!q.outcome())
        return q.outcome();
    if (!upTo.isValid() || upTo.toLongLong() < 1)
        return t.commit() ? Outcome::success() : t.outcome();
    const qint64 last = upTo.toLongLong();
    const QString hash =
        q.scalar(QStringLiteral("SELECT HistoryHash FROM History WHERE HistorySeq = ?"), {last}).toString();
    if (!q.outcome())
        return q.outcome();
    const qint64 n = q.scalar(QStringLiteral("SELECT count(*) FROM History WHERE HistorySeq <= ?"), {last}, 0)
                         .toLongLong();
    if (!q.outcome())
        return q.outcome();
    // The cut's own entry comes first: on a server the entries go through the
    // owner's function, which clears only behind such an entry.
    Change c;
    c.action = kActionCut;
    c.kind = kKindJournal;
    c.label = QStringLiteral("清除 %1 之前的记录").arg(toSqlDate(date));
    c.after =
        QJsonObject{{kCutBefore, toSqlDate(date)}, {kCutCount, n}, {kCutSeq, last + 1}, {kCutHash, hash}};
    if (Outcome o = record(db, c); !o)
        return o;
    // A user's role may add entries but not delete them.
    const QVariant deleted =
        serverroles::isUserRole(db)
            ? q.scalar(QStringLiteral("SELECT %1(?)").arg(serverroles::kCutFunction), {last}, QVariant())
            : QVariant(q.exec(QStringLiteral("DELETE FROM History WHERE HistorySeq <= ?"), {last}));
    if (!q.outcome())
        return q.outcome();
    if (deleted.toLongLong() != n)
        return Outcome::fail(kMsgOpenFailed, {}, QStringLiteral("the journal changed while it was cleared"));
    if (!t.commit())
        return t.outcome();
    if (cleared)
        *cleared = n;
    return Outcome::success();
}

namespace {
Outcome runAll(Database &db, const QStringList &statements)
{
    Query q(db);
    for (const QString &s : statements)
        if (q.exec(s) < 0)
            return q.outcome();
    return Outcome::success();
}
} // namespace

Outcome createJournalTable(Database &db)
{
    // In a file the key is the row number, without AUTOINCREMENT: that would
    // write its counter's page at every change, and the journal only ever
    // appends (a cut takes the oldest entries), so a number is never handed
    // out twice anyway.
    const QString key = db.isServer() ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                                      : QStringLiteral("INTEGER PRIMARY KEY");
    return runAll(
        db, {db.dialect().renderDdl(
                 QStringLiteral(
                     "CREATE TABLE IF NOT EXISTS History (HistoryIndex %1, "
                     "HistorySeq INTEGER NOT NULL, HistoryTime VARCHAR(19), HistoryUser VARCHAR(50), "
                     "HistoryStation VARCHAR(255), HistoryOrigin VARCHAR(255), HistoryAction VARCHAR(20), "
                     "HistoryKind VARCHAR(20), HistoryKey INTEGER, HistoryLabel TEXT, HistoryChanges TEXT, "
                     "HistoryPrev VARCHAR(64), HistoryHash VARCHAR(64))")
                     .arg(key)),
             QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ux_History_Seq ON History (HistorySeq)"),
             QStringLiteral(
                 "CREATE INDEX IF NOT EXISTS ix_History_Record ON History (HistoryKind, HistoryKey)")});
}

Outcome createBinTable(Database &db)
{
    return runAll(
        db, {db.dialect().renderDdl(QStringLiteral(
                 "CREATE TABLE IF NOT EXISTS RecycleBin (BinIndex INTEGER PRIMARY KEY AUTOINCREMENT, "
                 "BinTime VARCHAR(19), BinUser VARCHAR(50), BinStation VARCHAR(255), BinKind VARCHAR(20), "
                 "BinKey INTEGER, BinLabel TEXT, BinPartner TEXT, BinContent TEXT)")),
             QStringLiteral("CREATE INDEX IF NOT EXISTS ix_RecycleBin_Time ON RecycleBin (BinTime)")});
}

} // namespace th::history
