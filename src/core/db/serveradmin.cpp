/*
 * Creates and drops the PostgreSQL databases that hold account sets, and copies a set from one
 * connection into another. createAccountSet checks the name, then uses a short-lived Maintenance
 * connection to the server's "postgres" database to check that the name is free, clear stale roles
 * and issue CREATE DATABASE. It then opens the template file and the new database, creates the
 * schema and hands both to copyAccountSet. That function upgrades the target, copies every table
 * in batches inside one target transaction, moves the auto-number sequences on, grants roles and
 * commits. It then compares fingerprints of both sides; any failure in createAccountSet drops the
 * half-made database.
 */
#include "core/db/serveradmin.h"

#include "core/db/query.h"
#include "core/db/schema.h"
#include "core/db/schemaupgrade.h"
#include "core/users/serverroles.h"

#include <QRegularExpression>
#include <QUuid>
#include <optional>

namespace th::serveradmin {

namespace {

// A connection to the server's maintenance database, for creating and dropping.
class Maintenance {
public:
    // Each instance gets a UUID-based connection name, so several can be open at once. It connects
    // with the caller's server and user but to the "postgres" database, and keeps the open's
    // outcome, which callers must check before using db().
    Maintenance(const ServerLocation &where, const QString &password)
        : m_db(QStringLiteral("th-admin-") + QUuid::createUuid().toString(QUuid::Id128))
    {
        ServerLocation admin = where;
        admin.database = QStringLiteral("postgres");
        m_db.setPassword(password);
        m_outcome = m_db.openServer(admin);
        if (!m_outcome) {
            // Report the refusal in the words of the set's own database.
            m_outcome.message.replace(QStringLiteral("“postgres”"),
                                      QStringLiteral("“%1”").arg(where.database));
        }
    }
    Database &db() { return m_db; }
    const Outcome &outcome() const { return m_outcome; }

private:
    Database m_db;
    Outcome m_outcome;
};

// Doubles any embedded double quote and wraps the whole in double quotes, e.g. a"b becomes "a""b".
QString quoted(const QString &identifier)
{
    QString s = identifier;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

} // namespace

// A letter first, then at most 59 letters, digits or underscores, so 60 characters at most:
// "shop_2" passes, "2shop", "my-shop" and the empty string fail.
bool isValidDatabaseName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,59}$"));
    return re.match(name).hasMatch();
}

// Returns false both when the database is absent and when the server cannot be reached or queried;
// only `outcome` tells the two apart.
bool databaseExists(const ServerLocation &where, const QString &password, Outcome &outcome)
{
    Maintenance m(where, password);
    if (!m.outcome()) {
        outcome = m.outcome();
        return false;
    }
    Query q(m.db());
    const QVariant found =
        q.scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {where.database});
    outcome = q.outcome();
    return found.isValid();
}

Outcome createAccountSet(const ServerLocation &where, const QString &password, const QString &templateFile,
                         const ProgressFn &progress)
{
    // Checked before anything touches the server, because CREATE DATABASE below puts the name into
    // the statement text.
    if (!isValidDatabaseName(where.database))
        return Outcome::fail(kMsgBadDatabaseName, QStringLiteral("EditDatabase"));
    {
        // The block ends the maintenance connection's lifetime before the new database is opened
        // and filled.
        Maintenance m(where, password);
        if (!m.outcome())
            return m.outcome();
        Query q(m.db());
        if (q.scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {where.database})
                .isValid())
            return Outcome::fail(kMsgDatabaseExists.arg(where.server(), where.database),
                                 QStringLiteral("EditDatabase"));
        // scalar() gives an invalid value both for "no such database" and for a failed query, so
        // the outcome is checked separately.
        if (!q.outcome())
            return q.outcome();
        // Roles left by an earlier set of this name (dropped by other means) go.
        if (const Outcome o = serverroles::dropSetRoles(m.db(), where.database); !o)
            return o;
        // The name was checked above: letters, digits and "_" only.
        if (q.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0")
                       .arg(quoted(where.database))) < 0)
            return Outcome::fail(
                QStringLiteral("在数据库服务器 %1 上创建数据库“%2”失败：请检查用户“%3”是否有建库的权限。")
                    .arg(where.server(), where.database, where.user),
                {}, q.outcome().detail);
    }
    // The block ends the lifetime of both connections before dropDatabase may run below, since a
    // database still in use cannot be dropped.
    Outcome result;
    {
        Database source(QStringLiteral("th-template-") + QUuid::createUuid().toString(QUuid::Id128));
        Database target(QStringLiteral("th-newset-") + QUuid::createUuid().toString(QUuid::Id128));
        target.setPassword(password);
        // Each step runs only if the previous one succeeded, so `result` holds the first failure.
        result = source.open(templateFile);
        if (result)
            result = target.openServer(where);
        if (result)
            result = schema::create(target, schema::Kind::AccountSet);
        if (result)
            result = copyAccountSet(source, target, progress);
    }
    // The drop's own outcome is ignored; the caller gets the error that made the set fail.
    if (!result)
        dropDatabase(where, password);
    return result;
}

Outcome dropDatabase(const ServerLocation &where, const QString &password)
{
    Maintenance m(where, password);
    if (!m.outcome())
        return m.outcome();
    Query q(m.db());
    // With IF EXISTS, a database that is already gone still counts as dropped, and its roles are
    // then removed.
    if (q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quoted(where.database))) < 0) {
        const QString detail = q.outcome().detail;
        // The server's "other session" or "being accessed" text is turned into a message asking
        // the other stations to leave the set first.
        if (detail.contains(QLatin1String("other session"), Qt::CaseInsensitive) ||
            detail.contains(QLatin1String("being accessed"), Qt::CaseInsensitive))
            return Outcome::fail(
                QStringLiteral("数据库“%1”正在被其他工作站使用，请先让它们退出该帐套再删除。")
                    .arg(where.database),
                {}, detail);
        return Outcome::fail(QStringLiteral("在数据库服务器 %1 上删除数据库“%2”失败：请检查用户“%3”的权限。")
                                 .arg(where.server(), where.database, where.user),
                             {}, detail);
    }
    // Roles go only after the database itself is gone.
    return serverroles::dropSetRoles(m.db(), where.database);
}

namespace {

// Rows are moved this many at a time, as one multi-row insert.
constexpr int kBatch = 200;

// Copies one table's rows in the order of its key, or of the engine's row number, so rows reach
// the target in their order of entry. The schema's columns are joined by the upgrade's added
// columns only where both sides have them. Each row adds n binds, and every 200 rows become one
// multi-row insert; with 3 columns that is 600 binds and 200 "(?,?,?)" groups. For 450 rows there
// are two full batches and a final flush of 50.
Outcome copyTable(Database &from, Database &to, const schema::Table &t, const std::function<bool()> &tick)
{
    QStringList columns = t.columns;
    // Columns an upgrade added, where both sides have them.
    for (const QString &c : schemaupgrade::addedColumns(t.name))
        if (schemaupgrade::hasColumn(from, t.name, c) && schemaupgrade::hasColumn(to, t.name, c))
            columns << c;
    const QString cols = columns.join(QStringLiteral(", "));
    Query read(from);
    read.setStreaming(true); // the writes go to the other connection
    const QString order = QStringLiteral(" ORDER BY ") +
                          (t.primaryKey.isEmpty() ? schema::rowKeyOf(from, t.name) : t.primaryKey);
    if (!read.open(QStringLiteral("SELECT %1 FROM %2%3").arg(cols, t.name, order)))
        return read.outcome();
    const int n = int(columns.size());
    const QString one =
        QLatin1Char('(') + QStringList(n, QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    Query write(to);
    Binds binds;
    int pending = 0;
    // Clears the binds and the count even when the insert fails; with nothing pending it succeeds
    // without a statement.
    auto flush = [&]() {
        if (pending == 0)
            return true;
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                .arg(t.name, cols, QStringList(pending, one).join(QLatin1Char(',')));
        const bool ok = write.exec(sql, binds) >= 0;
        binds.clear();
        pending = 0;
        return ok;
    };
    QSqlQuery &raw = read.raw();
    while (raw.next()) {
        for (int i = 0; i < n; ++i)
            binds << raw.value(i);
        // tick() runs only after full batches, and a false from it cancels the copy; the final
        // partial batch does not tick.
        if (++pending == kBatch) {
            if (!flush())
                return write.outcome();
            if (!tick())
                return Outcome::fail(kMsgCancelled);
        }
    }
    if (!flush())
        return write.outcome();
    return Outcome::success();
}

// The figures of every card, all dates, as whole ten-thousandths (integers, so
// that both engines give the same text; neither engine's round() is used).
QStringList figureQueries(const Dialect &d)
{
    // The scaled stock figure is built once and summed per product inside the sub-select.
    const QString number = d.scaled(QStringLiteral("StoreNumber"));
    return {
        QStringLiteral("SELECT ProductSerial, %1, (SELECT %2 FROM Store WHERE StoreSerial = ProductSerial) "
                       "FROM Product ORDER BY ProductIndex")
            .arg(d.scaled(QStringLiteral("ProductOriginal")), d.sumOf(number)),
        QStringLiteral(
            "SELECT CustomerName, %1, (SELECT %2 FROM Bill WHERE "
            "BillUser = CustomerName AND ((CustomerType = 1 AND BillKind IN ('销售出货单', '销售退货单')) "
            "OR (CustomerType = 0 AND BillKind IN ('采购进货单', '采购退货单')))), "
            "(SELECT %3 FROM MoneyTable WHERE MoneyUser = CustomerName "
            "AND MoneyNature = CustomerType) FROM Customer ORDER BY CustomerIndex")
            .arg(d.scaled(QStringLiteral("CustomerOwe")), d.sumScaled(QStringLiteral("BillSum")),
                 d.sumScaled(QStringLiteral("MoneySum"))),
        QStringLiteral(
            "SELECT AccountName, %1, (SELECT %2 FROM MoneyTable WHERE MoneyAccount = AccountIndex) "
            "FROM Account ORDER BY AccountIndex")
            .arg(d.scaled(QStringLiteral("AccountBase")), d.sumScaled(QStringLiteral("MoneySum"))),
        QStringLiteral("SELECT BillSerial, %1, %2, (SELECT count(*) FROM Store "
                       "WHERE StoreBill = BillIndex) FROM Bill ORDER BY BillIndex")
            .arg(d.scaled(QStringLiteral("BillSum")), d.scaled(QStringLiteral("BillMoney"))),
    };
}

} // namespace

// Lists one "Table count" line per schema table in schema order, then every row of the figure
// queries with cells joined by '|'. Doubles are printed with three decimals so both engines give
// the same text. The first failed query returns an empty list with `outcome` set. Tables added by
// upgrades are not counted here.
QStringList fingerprint(Database &db, Outcome &outcome)
{
    QStringList out;
    Query q(db);
    for (const schema::Table &t : schema::tables(schema::Kind::AccountSet)) {
        const QVariant n = q.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(t.name), {}, -1);
        if (!q.outcome()) {
            outcome = q.outcome();
            return {};
        }
        out << QStringLiteral("%1 %2").arg(t.name).arg(n.toLongLong());
    }
    for (const QString &sql : figureQueries(db.dialect())) {
        const RowSet rows = q.fetch(sql);
        if (!q.outcome()) {
            outcome = q.outcome();
            return {};
        }
        for (const QVariantList &row : rows.rows) {
            QStringList cells;
            for (const QVariant &v : row)
                cells << (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float
                              ? QString::number(v.toDouble(), 'f', 3)
                              : v.toString());
            out << cells.join(QLatin1Char('|'));
        }
    }
    outcome = Outcome::success();
    return out;
}

// The copy phase reports 0–90 percent, then 92 before the check and 100 at the end. tick() adds
// 200 per full batch and reports done*90/total, capped at 99 and only when the value changes: with
// 1000 rows in all, two batches give 400*90/1000 = 36. The added tables also tick but are not in
// `total`, hence the cap.
Outcome copyAccountSet(Database &from, Database &to, const ProgressFn &progress)
{
    const QList<schema::Table> &tables = schema::tables(schema::Kind::AccountSet);
    // The copy is made at the newest shape, so nothing an upgrade added is lost.
    if (const Outcome o = schemaupgrade::upgrade(to); !o)
        return o;
    Query q(from);
    // How many rows there are, for the progress.
    qint64 total = 0;
    // A server set is read as one moment: what other stations post meanwhile
    // belongs to the next copy.
    std::optional<Transaction> snapshot;
    // Only a server source gets a snapshot transaction; a file source is read without one.
    if (from.isServer())
        snapshot.emplace(from, Transaction::Purpose::Snapshot);
    for (const schema::Table &t : tables)
        total += q.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(t.name), {}, 0).toLongLong();
    qint64 done = 0;
    int lastPercent = -1;
    auto tick = [&]() {
        done += kBatch;
        const int percent = total > 0 ? int(qMin<qint64>(99, done * 90 / total)) : 0;
        if (percent == lastPercent)
            return true;
        lastPercent = percent;
        return reportProgress(progress, percent);
    };
    {
        // All writes, key syncing and role grants land in this one target transaction, which is
        // committed only after every table is copied.
        Transaction t(to);
        if (!t.active())
            return Outcome::fail(kMsgExecFailed);
        for (const schema::Table &table : tables) {
            if (const Outcome o = copyTable(from, to, table, tick); !o)
                return o;
        }
        // The journal (with its chain) and the recycle bin go along, where the
        // source has them; the target has them from its upgrade.
        for (const schema::Table &table : schemaupgrade::addedTables()) {
            // A source made before a table existed simply lacks its rows; the target still has the
            // empty table from its upgrade.
            if (!from.hasTable(table.name))
                continue;
            if (const Outcome o = copyTable(from, to, table, tick); !o)
                return o;
            // PostgreSQL folds unquoted names to lower case, so the lowered names find the serial
            // sequence. With `false`, the next value is the given one: a highest key of 57 sets
            // the next value to 58, and an empty table starts at 1.
            if (to.isServer()) {
                const QString name = table.name.toLower(), key = table.autoKey.toLower();
                Query keys(to);
                if (!keys.open(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), "
                                              "COALESCE((SELECT max(%2) FROM %1), 0) + 1, false)")
                                   .arg(name, key),
                               {name, key}, kMsgExecFailed))
                    return keys.outcome();
            }
        }
        // Does the same for the schema's own tables.
        if (const Outcome o = schema::syncKeys(to); !o)
            return o;
        // The copied users become the server set's roles.
        if (const Outcome o = serverroles::prepareSet(to); !o)
            return o;
        if (!t.commit())
            return Outcome::fail(kMsgExecFailed);
    }
    if (!reportProgress(progress, 92))
        return Outcome::fail(kMsgCancelled);
    Outcome o;
    const QStringList source = fingerprint(from, o);
    if (!o)
        return o;
    const QStringList copy = fingerprint(to, o);
    if (!o)
        return o;
    // Reports only the first line that differs. When one list is longer, the side with no line at
    // that position shows as empty.
    if (source != copy) {
        QString first;
        for (int i = 0; i < qMax(source.size(), copy.size()); ++i)
            if (source.value(i) != copy.value(i)) {
                first = source.value(i) + QStringLiteral(" ≠ ") + copy.value(i);
                break;
            }
        return Outcome::fail(kMsgCopyMismatch.arg(first));
    }
    reportProgress(progress, 100);
    return Outcome::success();
}

} // namespace th::serveradmin
