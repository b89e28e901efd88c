/*
 * Keeps the master database's SoftData table, which lists the account sets. list refreshes each
 * row's state from its file or server form. create and join add entries, update renames an entry
 * and its file, and remove deletes an entry. open switches a connection from the master database
 * to a set and back again when it refuses. Names are checked before any file or server work is
 * done. A file or database made by create is removed again when its list entry cannot be added.
 * list never returns rows with SoftDataIndex 1 or below, and remove never deletes them.
 */
#include "core/accountsets/accountsetstore.h"

#include "core/common/dates.h"
#include "core/common/filemodes.h"
#include "core/common/numbers.h"
#include "core/db/batch.h"
#include "core/db/query.h"
#include "core/db/schemaupgrade.h"
#include "core/db/serveradmin.h"
#include "core/db/sqlitefile.h"
#include "core/history/recyclebin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

namespace th::accountsets {

namespace {

// These are the columns that list and read return. toRecord reads them by name, so their order
// only sets the column order of list's rows.
const QString kColumns =
    QStringLiteral("SoftDataIndex, SoftDataTime, SoftDataName, SoftDataRemark, SoftDataState, "
                   "SoftDataPath, SoftDataTips");

Record toRecord(const RowSet &rows, int i)
{
    Record r;
    r.index = rows.value(i, QStringLiteral("SoftDataIndex")).toLongLong();
    r.name = rows.value(i, QStringLiteral("SoftDataName")).toString();
    r.path = rows.value(i, QStringLiteral("SoftDataPath")).toString();
    r.remark = rows.value(i, QStringLiteral("SoftDataRemark")).toString();
    r.tips = rows.value(i, QStringLiteral("SoftDataTips")).toString();
    // The creation time passes through fromSqlDate, so each dialect's stored form becomes a QDate.
    r.created = fromSqlDate(rows.value(i, QStringLiteral("SoftDataTime")));
    r.state = rows.value(i, QStringLiteral("SoftDataState")).toString();
    return r;
}

// An expression moving a stored date (or date and time) by a bound number of days.
QString shifted(const Database &db, const QString &column, Binds &binds, int days)
{
    // In SQLite, a stored value longer than 10 characters (a date with a time) is moved with
    // datetime() and keeps its time. A bare YYYY-MM-DD date stays a date through date(). Both arms
    // carry a placeholder, so the day count is bound twice, in placeholder order. printf('%+d
    // days', ?) turns 5 into "+5 days" and -3 into "-3 days".
    if (db.dialect().kind() == Dialect::Kind::SQLite) {
        binds << days << days;
        return QStringLiteral("CASE WHEN length(%1) > 10 THEN datetime(%1, printf('%+d days', ?)) "
                              "ELSE date(%1, printf('%+d days', ?)) END")
            .arg(column);
    }
    // Other dialects bind the count once and take the expression from the dialect's addDays.
    binds << days;
    return db.dialect().addDays(column);
}

// The checks run in this order, and the first failure wins; each failure points the form at
// EditName. A name of only blanks passes the blank-around test too late, so the trimmed-empty test
// comes before it.
Outcome checkName(const QString &name)
{
    if (!isValidAccountSetName(name))
        return Outcome::fail(kMsgBadName, QStringLiteral("EditName"));
    if (name.trimmed().isEmpty())
        return Outcome::fail(kMsgEmptyName, QStringLiteral("EditName"));
    // The name becomes a file name: no line breaks, tabs or other control
    // characters, and no blanks at either end that the eye cannot tell apart.
    for (QChar c : name)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return Outcome::fail(kMsgControlInName, QStringLiteral("EditName"));
    if (name != name.trimmed())
        return Outcome::fail(kMsgBlankAroundName, QStringLiteral("EditName"));
    // The limit counts bytes of the encoded file name, including ".ddb". Where the encoding is
    // UTF-8, 84 three-byte characters give 252 + 4 = 256 bytes, which is refused.
    if (QFile::encodeName(name + QStringLiteral(".ddb")).size() > kMaxFileNameBytes)
        return Outcome::fail(kMsgNameTooLong, QStringLiteral("EditName"));
    return Outcome::success();
}

// True when another row than `except` carries the name.
bool nameTaken(Database &master, const QString &name, qint64 except, Outcome &outcome)
{
    // When the query fails, this returns false with `outcome` set. Callers must check the outcome
    // as well as the result, because false alone does not mean the name is free.
    Query q(master);
    if (!q.open(QStringLiteral(
                    "SELECT SoftDataIndex FROM SoftData WHERE SoftDataName = ? AND SoftDataIndex <> ?"),
                {name, except})) {
        outcome = q.outcome();
        return false;
    }
    return q.next();
}

// open compares these ten names in lower case with the set's lowercased table names.
// isAccountSetFile does the same.
const QStringList &requiredTables()
{
    static const QStringList t = {QStringLiteral("Bill"),      QStringLiteral("Store"),
                                  QStringLiteral("Product"),   QStringLiteral("Customer"),
                                  QStringLiteral("Account"),   QStringLiteral("MoneyTable"),
                                  QStringLiteral("Parameter"), QStringLiteral("Power"),
                                  QStringLiteral("PowerEdit"), QStringLiteral("Company")};
    return t;
}

} // namespace

QString proposedPath(const Session &session, const QString &name)
{
    // Plain concatenation: defaultSetFolder must already end with a separator.
    return session.defaultSetFolder + name + QStringLiteral(".ddb");
}

RowSet list(Database &master, const Session &session, Outcome &outcome)
{
    outcome = Outcome::success();
    Query q(master);
    const RowSet rows =
        q.fetch(QStringLiteral("SELECT SoftDataIndex, SoftDataPath FROM SoftData WHERE SoftDataIndex > 1"));
    if (!q.outcome()) {
        outcome = q.outcome();
        return {};
    }
    {
        Transaction t(master);
        for (int i = 0; i < rows.size(); ++i) {
            // The stored path may hold a placeholder, so it is expanded before the file test.
            const QString path =
                session.expandRunPath(rows.value(i, QStringLiteral("SoftDataPath")).toString());
            // The server test comes first because a server location is not a file and would
            // otherwise show as lost.
            const QString state = isServerSet(path)          ? kStateServer
                                  : QFileInfo(path).isFile() ? kStateOk
                                                             : kStateLost;
            // All state updates share one transaction. A failed UPDATE returns before commit, with
            // an empty row set.
            if (q.exec(QStringLiteral("UPDATE SoftData SET SoftDataState = ? WHERE SoftDataIndex = ?"),
                       {state, rows.value(i, QStringLiteral("SoftDataIndex"))}) < 0) {
                outcome = q.outcome();
                return {};
            }
        }
        t.commit();
    }
    // The second fetch reads back the states just written. If it fails, `outcome` is set but
    // whatever rows came back are still returned.
    RowSet out = q.fetch(QStringLiteral("SELECT ") + kColumns +
                         QStringLiteral(" FROM SoftData WHERE SoftDataIndex > 1"));
    if (!q.outcome())
        outcome = q.outcome();
    return out;
}

// `outcome` is always set. nullopt covers both a failed query and a missing row, and callers tell
// these apart by the outcome.
std::optional<Record> read(Database &master, qint64 index, Outcome &outcome)
{
    Query q(master);
    const RowSet rows = q.fetch(QStringLiteral("SELECT ") + kColumns +
                                    QStringLiteral(" FROM SoftData WHERE SoftDataIndex = ?"),
                                {index});
    outcome = q.outcome();
    if (!outcome || rows.isEmpty())
        return std::nullopt;
    return toRecord(rows, 0);
}

namespace {

// The checks of a new list entry's name: well formed and not used by another set.
Outcome checkNewName(Database &master, const QString &name)
{
    Outcome o = checkName(name);
    if (!o)
        return o;
    // An except of 0 makes any row with the name count as taken.
    if (nameTaken(master, name, 0, o))
        return Outcome::fail(kMsgNameExists, QStringLiteral("EditName"));
    return o;
}

// Adds the list entry of a new set; the failure of the insert, success otherwise.
Outcome addEntry(Database &master, const Input &input, const QString &path, const QString &state)
{
    Query q(master);
    if (q.insert(QStringLiteral("SoftData"), {{"SoftDataName", input.name},
                                              {"SoftDataPath", path},
                                              {"SoftDataRemark", input.remark},
                                              {"SoftDataTips", input.tips},
                                              {"SoftDataTime", input.created},
                                              {"SoftDataState", state}}) < 0)
        return q.outcome();
    return Outcome::success();
}

const QString kMsgServerIncomplete = QStringLiteral("请填写完整的服务器、端口、数据库和用户名");

} // namespace

Outcome join(Database &master, const Input &input)
{
    Outcome o = checkNewName(master, input.name);
    if (!o)
        return o;
    // A location that does not parse means the form left the server, port, database or user empty.
    const auto where = ServerLocation::parse(input.path);
    if (!where)
        return Outcome::fail(kMsgServerIncomplete, QStringLiteral("EditHost"));
    {
        // The Id128 form of a fresh UUID gives each probe a connection name of its own.
        Database probe(QStringLiteral("th-join-") + QUuid::createUuid().toString(QUuid::Id128));
        probe.setPassword(input.password);
        // The probe only reads. It is closed at the end of this block, before the master database
        // is written, so nothing on the server changes.
        probe.setReadOnly(true);
        o = probe.openServer(*where);
        if (!o)
            return o;
        // A database missing any of these tables is refused, and the error names the server and
        // database.
        for (const char *table : {"Bill", "Store", "Product", "Customer", "Account", "MoneyTable", "Power"})
            if (!probe.hasTable(QString::fromLatin1(table)))
                return Outcome::fail(
                    QStringLiteral("服务器 %1 上的数据库“%2”不是塔利进销存的帐套，不能加入帐套列表。")
                        .arg(where->server(), where->database),
                    QStringLiteral("EditDatabase"));
    }
    // The location is stored as toText, the form that parse reads back on later opening.
    return addEntry(master, input, where->toText(), kStateServer);
}

Outcome create(Database &master, const Session &session, const Input &input)
{
    Outcome o = checkNewName(master, input.name);
    if (!o)
        return o;

    if (isServerSet(input.path)) {
        const auto where = ServerLocation::parse(input.path);
        if (!where)
            return Outcome::fail(kMsgServerIncomplete, QStringLiteral("EditHost"));
        // The new server database is built from the same template file that a file set copies.
        o = serveradmin::createAccountSet(*where, input.password,
                                          session.programFolder + QStringLiteral("TallyShare.dll"));
        if (!o)
            return o;
        o = addEntry(master, input, where->toText(), kStateServer);
        // When the list entry cannot be added, the database just made is dropped. The drop's
        // result is not checked.
        if (!o)
            serveradmin::dropDatabase(*where, input.password); // made by this call, holds nothing yet
        return o;
    }

    // The file test and the copy use the expanded path. The list keeps input.path with its
    // placeholder.
    const QString target = session.expandRunPath(input.path);
    if (QFileInfo::exists(target))
        return Outcome::fail(
            QStringLiteral("帐套数据库文件“%1”已经存在，为保护其中的数据不被覆盖，请换一个帐套名称")
                .arg(QDir::toNativeSeparators(target)),
            QStringLiteral("EditName"));
    // The result of mkpath is not checked; a missing folder then shows up as a copy failure.
    QDir().mkpath(QFileInfo(target).absolutePath());
    // A log or journal left by an earlier file of that name must not meet the new one.
    sqlitefile::removeSideFiles(target);
    QFile templateFile(session.programFolder + QStringLiteral("TallyShare.dll"));
    // The error number comes from QFile::error(), and the system's text goes in the Outcome's
    // detail.
    if (!templateFile.copy(target))
        return Outcome::fail(kMsgCopyFailed + QString::number(int(templateFile.error())), {},
                             templateFile.errorString());
    giveUsualPermissions(target);

    // The row's state starts as ok because the copy just made the file.
    o = addEntry(master, input, input.path, kStateOk);
    if (!o)
        QFile::remove(target); // made by this call, holds nothing yet
    return o;
}

Outcome update(Database &master, const Session &session, qint64 index, const Input &input)
{
    // A changed name is checked for form first. Whether it is taken is checked only after the row
    // is read, so an unchanged name is never compared with itself.
    Outcome o = checkName(input.name);
    if (!o)
        return o;
    const std::optional<Record> before = read(master, index, o);
    if (!o)
        return o;
    if (!before)
        return Outcome::fail(kMsgNotFound); // deleted meanwhile: nothing to change
    const bool renamed = input.name != before->name;
    if (renamed) {
        // nameTaken excludes this row's index. Its false result is trusted only after the outcome
        // test below.
        if (nameTaken(master, input.name, index, o))
            return Outcome::fail(kMsgNameExists, QStringLiteral("EditName"));
        if (!o)
            return o;
    }

    const QString oldFile = session.expandRunPath(before->path);
    const QString newFile = session.expandRunPath(input.path);
    bool moved = false;
    const bool server = isServerSet(before->path);
    // For a renamed server set, nothing moves and the stored location is kept.
    if (server && renamed) {
        // Only the list entry is renamed: the database keeps its name.
    } else if (renamed && QFileInfo(oldFile).absoluteFilePath() != QFileInfo(newFile).absoluteFilePath()) {
        if (QFileInfo::exists(newFile))
            return Outcome::fail(
                QStringLiteral("帐套数据库文件“%1”已经存在，为保护其中的数据不被覆盖，请换一个帐套名称")
                    .arg(QDir::toNativeSeparators(newFile)),
                QStringLiteral("EditName"));
        // The file moves alone: a log beside it is folded in first, and a set
        // still open in another window is not moved from under it.
        if (!sqlitefile::settle(oldFile))
            return Outcome::fail(kMsgSetInUse);
        // Side files are removed only after settle has folded a log into the file, so no data is
        // lost with them.
        sqlitefile::removeSideFiles(oldFile);
        QFile f(oldFile);
        if (!f.rename(newFile))
            return Outcome::fail(QDir::toNativeSeparators(oldFile) + QLatin1Char('\n') + kMsgRenameFailed +
                                     QString::number(int(f.error())),
                                 {}, f.errorString());
        moved = true;
    }

    Query q(master);
    // The path column takes input.path only for a renamed file set; otherwise the stored path is
    // written back. A path edit without a rename is therefore not saved.
    const int n = q.update(QStringLiteral("SoftData"),
                           {{"SoftDataName", input.name},
                            {"SoftDataPath", renamed && !server ? input.path : before->path},
                            {"SoftDataRemark", input.remark},
                            {"SoftDataTips", input.tips},
                            {"SoftDataTime", input.created}},
                           QStringLiteral("SoftDataIndex"), index);
    // A count of 0 means the row vanished between read and update. A moved file is renamed back,
    // and that rename's result is not checked.
    if (n <= 0) {
        if (moved)
            QFile::rename(newFile, oldFile);
        return n < 0 ? q.outcome() : Outcome::fail(kMsgNotFound);
    }
    return Outcome::success();
}

Outcome remove(Database &master, qint64 index)
{
    Outcome o;
    // The read separates a missing row (not found) from a failed query, whose outcome is passed
    // on.
    if (!read(master, index, o))
        return o ? Outcome::fail(kMsgNotFound) : o;
    Query q(master);
    // The guard on SoftDataIndex > 1 leaves rows 1 and below in place, and the call still returns
    // success for them.
    if (q.exec(QStringLiteral("DELETE FROM SoftData WHERE SoftDataIndex = ? AND SoftDataIndex > 1"),
               {index}) < 0)
        return q.outcome();
    return Outcome::success();
}

bool isAccountSetFile(const QString &path, QString *why)
{
    if (!QFileInfo(path).isFile()) {
        if (why)
            *why = QStringLiteral("文件不存在");
        return false;
    }
    // Each probe gets a unique connection name so it cannot replace another connection.
    const QString name = QStringLiteral("th-probe-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        // The QSqlDatabase and the query live in this block. Both are destroyed before
        // removeDatabase, which must not run while handles to the connection remain.
        QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        probe.setDatabaseName(path);
        probe.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (probe.open()) {
            QSqlQuery q(probe);
            QStringList found;
            // SQLite can open a file that is not a database. The first query then fails, and that
            // is reported as not a database.
            if (q.exec(QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'table'"))) {
                while (q.next())
                    found << q.value(0).toString();
                ok = true;
                // The first missing table stops the loop and is named in `why`. On success `why`
                // is left as it was.
                for (const QString &t : requiredTables())
                    if (!found.contains(t.toLower())) {
                        ok = false;
                        if (why)
                            *why = QStringLiteral("缺少数据表 %1").arg(t);
                        break;
                    }
            } else if (why) {
                *why = QStringLiteral("不是数据库文件");
            }
            q.finish();
            probe.close();
        } else if (why) {
            *why = QStringLiteral("无法打开");
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

QString demoTips(const QString &tips, const QDate &today)
{
    // Every "[XXXX]" and every "[YYYY]" is replaced; the rest of the text stays.
    QString out = tips;
    out.replace(QStringLiteral("[XXXX]"), shownDate(today.addDays(-10)));
    out.replace(QStringLiteral("[YYYY]"), shownDate(today));
    return out;
}

Outcome shiftDemoDates(Database &set, const QDate &today, int &days)
{
    // days is 0 on every return except a successful move, so callers can trust it as the number of
    // days actually moved.
    days = 0;
    // The reference day is read under the write lock: another program opening
    // the set at the same moment then sees the dates already moved.
    Transaction t(set);
    // The transaction must have begun before the read; otherwise the reference day could change
    // before the updates.
    if (!t.active())
        return t.outcome();
    Query q(set);
    if (!q.open(QStringLiteral("SELECT BillRecordTime FROM Bill WHERE BillIndex = 1")))
        return q.outcome();
    if (!q.next())
        return Outcome::success(); // no reference day: leave the dates as they are
    const QDate reference = q.date(QStringLiteral("BillRecordTime"));
    // The SELECT is finished so that the same query can run the UPDATEs.
    q.raw().finish();
    if (!reference.isValid())
        return Outcome::success();
    // If the reference day lies 40 days before today, days is 40 and every date moves 40 days
    // forward, making the reference day today. A reference day after today gives a negative count.
    days = int(reference.daysTo(today));
    if (days == 0)
        return Outcome::success();
    const struct {
        const char *table;
        const char *column;
    } moves[3] = {{"Bill", "BillCreateTime"}, {"Bill", "BillRecordTime"}, {"MoneyTable", "MoneyCreateTime"}};
    for (const auto &m : moves) {
        Binds binds;
        const QString column = QString::fromLatin1(m.column);
        const QString expr = shifted(set, column, binds, days);
        // Each UPDATE has no WHERE, so every row of the table moves.
        if (q.exec(QStringLiteral("UPDATE %1 SET %2 = %3").arg(QString::fromLatin1(m.table), column, expr),
                   binds) < 0) {
            days = 0;
            return q.outcome();
        }
    }
    // A failed commit leaves nothing moved, so days goes back to 0.
    if (!t.commit()) {
        days = 0;
        return Outcome::fail(kMsgExecFailed);
    }
    return Outcome::success();
}

Outcome open(Database &db, const Session &session, qint64 index, const QDate &today, Opened &opened,
             const QString &password)
{
    opened = Opened{};
    Outcome o;
    const std::optional<Record> r = read(db, index, o);
    if (!o)
        return o;
    // A row that no longer exists reports the same message as a missing file.
    if (!r)
        return Outcome::fail(kMsgMissingFile);
    const QString path = session.expandRunPath(r->path);
    const bool server = isServerSet(path);
    if (!server) {
        if (!QFileInfo(path).isFile())
            return Outcome::fail(kMsgMissingFile);
        QString why;
        // A file is read before the switch, so a file that is not a set never replaces the master
        // connection.
        if (!isAccountSetFile(path, &why))
            return Outcome::fail(
                QStringLiteral("帐套数据库文件无法使用（%1）：%2").arg(why, QDir::toNativeSeparators(path)));
    }

    opened.path = path;
    opened.captionSuffix = r->tips;
    const QString master = db.path();
    // demoTips removes "[XXXX]" from the tips that are saved below. Later openings then fail this
    // test, so the dates move only once.
    if (r->name == kDemoName && r->tips.contains(QStringLiteral("[XXXX]"))) {
        opened.demo = true;
        // Move the dates on a connection of its own, so that the master row is
        // rewritten only after the set's dates have landed.
        {
            // The connection has a fixed name. Its block ends before the master row is written, so
            // the set is closed first.
            Database set(QStringLiteral("th-demo-shift"));
            set.setPassword(password);
            if (!(o = set.open(path)))
                return o;
            if (!(o = shiftDemoDates(set, today, opened.shiftedDays)))
                return o;
        }
        // If the master update fails, the dates stay moved and the tips unchanged. The next
        // opening then finds the reference day equal to today, and days is 0.
        opened.captionSuffix = demoTips(r->tips, today);
        Query q(db);
        if (q.update(QStringLiteral("SoftData"), {{"SoftDataTips", opened.captionSuffix}},
                     QStringLiteral("SoftDataIndex"), index) < 0)
            return q.outcome();
    }
    // A refusal leaves the master list open and as it was (a file, opened
    // again at once). A server set is reached on this connection itself, not
    // first on one of its own: each connection costs its round trips.
    const auto refused = [&](const Outcome &why) {
        opened.path.clear();
        db.setPassword(QString());
        db.open(master);
        return why;
    };
    // File sets open with an empty password.
    db.setPassword(server ? password : QString());
    if (!(o = db.open(path))) {
        // needsPassword is set only for a server set.
        opened.needsPassword = server && db.needsPassword();
        return refused(o);
    }
    bool upgraded = false;
    // A file set keeps upgraded false and aged true, so it always runs the upgrade and the
    // recycle-bin purge.
    bool aged = true;
    if (server) {
        // What the opening asks in one round trip: the set's tables, the
        // steps it has had, and whether its recycle bin has aged entries.
        Batch first(db);
        // Each add returns the index used to read that statement's rows after run.
        const int tables = first.add(QStringLiteral("SELECT lower(table_name) FROM information_schema.tables "
                                                    "WHERE table_schema = current_schema()"));
        const int steps = first.add(schemaupgrade::kAppliedSql);
        // A negative index means no aged check was added, and then aged stays false when the batch
        // read succeeds.
        const int old = bin::addAgedCheck(first, session.settingsFile);
        const bool read = first.run(kMsgOpenFailed);
        QSet<QString> found;
        for (const QVariantList &row : first.rows(tables).rows)
            found.insert(row.value(0).toString());
        for (const QString &t : requiredTables())
            if (!found.contains(t.toLower()))
                return refused(
                    first.rows(tables).isEmpty() && !read
                        ? first.outcome()
                        : Outcome::fail(
                              QStringLiteral("服务器上的数据库不是本软件的帐套（缺少数据表 %1）：%2")
                                  .arg(t, ServerLocation::parse(path)->display())));
        // A set without the step table (or a failed read) takes the long way.
        upgraded = read && schemaupgrade::pendingAfter(first.rows(steps)).isEmpty();
        // A failed batch counts as aged, so the purge still runs.
        aged = !read || (old >= 0 && !first.rows(old).isEmpty());
    }
    // A failed upgrade refuses the set and returns the connection to the master database.
    if (!upgraded && !(o = schemaupgrade::upgrade(db)))
        return refused(o);
    if (aged)
        bin::purgeOnOpen(db, session.settingsFile);
    return Outcome::success();
}

} // namespace th::accountsets
