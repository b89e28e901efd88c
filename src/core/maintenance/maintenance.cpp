#include "core/maintenance/maintenance.h"

#include "core/accountsets/accountsetstore.h"
#include "core/common/filemodes.h"
#include "core/common/settings.h"
#include "core/db/query.h"
#include "core/db/schema.h"
#include "core/db/schemaupgrade.h"
#include "core/db/serveradmin.h"
#include "core/db/sqlitefile.h"
#include "core/history/journal.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace th::maintenance {

namespace {

QString sideName(const QString &target, const QString &tag)
{
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + tag;
}

bool stepAllowed(StepWatcher *watcher, const QString &step, const QString &file = {})
{
    return !watcher || watcher->after(step, file);
}

// Flushes a file (or a folder's entries) to the disk.
void syncPath(const QString &path, bool folder = false)
{
    const int fd = ::open(QFile::encodeName(path).constData(), folder ? O_RDONLY | O_DIRECTORY : O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Puts the finished `temp` in place of `target` in one rename, so that `target`
// is always either the old file or the complete new one.
bool replaceWith(const QString &temp, const QString &target, QString &error)
{
    syncPath(temp);
    // Side files of an earlier file of that name must never meet the new one.
    sqlitefile::removeSideFiles(target);
    if (!sqlitefile::replaceFile(temp, target, &error)) {
        error = QStringLiteral("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(target), error);
        return false;
    }
    syncPath(QFileInfo(target).absolutePath(), true);
    return true;
}

// Empty when SQLite's integrity check of the open file says "ok"; what it
// found otherwise.
QString integrityOf(QSqlDatabase &c)
{
    if (!c.isOpen())
        return QStringLiteral("无法打开");
    QSqlQuery q(c);
    if (!q.exec(QStringLiteral("PRAGMA integrity_check")) || !q.next())
        return QStringLiteral("不是数据库文件");
    const QString result = q.value(0).toString();
    return result == QLatin1String("ok") ? QString() : QStringLiteral("文件已损坏：") + result;
}

QString integrityOf(const QString &path)
{
    QString result;
    sqlitefile::withConnection(path, true, [&](QSqlDatabase &c) { result = integrityOf(c); });
    return result;
}

// Copies the bytes of `from` into a new file `to`; false with the errno.
bool copyBytes(const QString &from, const QString &to, int &err)
{
    err = 0;
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        err = errno;
        return false;
    }
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) {
        err = errno;
        ::close(in);
        return false;
    }
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), size_t(buffer.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n < 0)
                err = errno;
            break;
        }
        for (ssize_t done = 0; done < n && !err;) {
            const ssize_t w = ::write(out, buffer.constData() + done, size_t(n - done));
            if (w < 0 && errno != EINTR)
                err = errno;
            else if (w > 0)
                done += w;
        }
        if (err)
            break;
    }
    ::close(in);
    if (::close(out) != 0 && !err)
        err = errno;
    return err == 0;
}

// True when a write failed for want of room: a full disk, a quota or a file
// size limit.
bool noRoom(int err)
{
    return err == ENOSPC || err == EDQUOT || err == EFBIG;
}

// A quoted table or column name; only names read from the blank template reach here.
QString quoted(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// The schema objects of an open SQLite file: type -> names, as spelled there.
QMultiHash<QString, QString> schemaObjects(QSqlDatabase &c,
                                           const QString &schemaName = QStringLiteral("main"))
{
    QMultiHash<QString, QString> out;
    QSqlQuery q(c);
    if (q.exec(QStringLiteral(
                   "SELECT type, name FROM %1.sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'")
                   .arg(schemaName)))
        while (q.next())
            out.insert(q.value(0).toString(), q.value(1).toString());
    return out;
}

// Lower-case column names of a table of an open SQLite file, in their order.
QStringList columnsOf(QSqlDatabase &c, const QString &table,
                      const QString &schemaName = QStringLiteral("main"))
{
    QStringList cols;
    QSqlQuery q(c);
    q.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?, ?)"));
    q.addBindValue(table);
    q.addBindValue(schemaName);
    if (q.exec())
        while (q.next())
            cols << q.value(0).toString();
    return cols;
}

bool containsName(const QStringList &names, const QString &name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

// A private folder for the work of one restore or check, removed with everything
// in it at the end.
struct WorkFolder {
    explicit WorkFolder(const QString &templ) : dir(templ) {}
    QTemporaryDir dir;
    QString source() const { return dir.filePath(QStringLiteral("source.ddb")); }
    QString fresh() const { return dir.filePath(QStringLiteral("new.ddb")); }
};

// The chosen file (and a write-ahead log beside it) copied into the work
// folder, so that SQLite never opens the user's file: nothing is written
// beside it, and a file on read-only media reads like any other.
Outcome takePrivateCopy(const QString &file, const WorkFolder &work)
{
    if (!QFileInfo(file).isFile())
        return Outcome::fail(kMsgNotAccountSet + QStringLiteral("（文件不存在）"));
    int err = 0;
    const QString wal = file + QStringLiteral("-wal");
    if (!copyBytes(file, work.source(), err) ||
        (QFileInfo(wal).isFile() && !copyBytes(wal, work.source() + QStringLiteral("-wal"), err))) {
        if (noRoom(err))
            return Outcome::fail(
                kMsgDiskFull.arg(QDir::toNativeSeparators(work.dir.path().section(QLatin1Char('/'), 0, -2))),
                {}, QString::fromLocal8Bit(std::strerror(err)));
        return Outcome::fail(QStringLiteral("数据库恢复失败：无法读取所选文件"), {},
                             QString::fromLocal8Bit(std::strerror(err)));
    }
    return Outcome::success();
}

// Checks the private copy `c` against the account-set schema: SQLite's integrity
// check, every table and column of an account set, the reserved rows. Fills
// what a restore takes from it (by the template `t`, attached as "tpl") and
// leaves behind.
void checkCopy(QSqlDatabase &c, Inspection &out)
{
    const QString damaged = integrityOf(c);
    if (!damaged.isEmpty()) {
        out.fit = Outcome::fail(kMsgNotAccountSet + QStringLiteral("（") + damaged + QStringLiteral("）"));
        return;
    }
    const auto unfit = [&](const QString &why) {
        out.fit = Outcome::fail(kMsgNotAccountSet + QStringLiteral("（") + why + QStringLiteral("）"));
    };
    const QMultiHash<QString, QString> have = schemaObjects(c);
    const QStringList haveTables = have.values(QStringLiteral("table"));
    // Whole tables first, so that a file of another kind says so plainly.
    const QList<schema::Table> &base = schema::tables(schema::Kind::AccountSet);
    for (const schema::Table &t : base)
        if (!containsName(haveTables, t.name))
            return unfit(QStringLiteral("缺少数据表 %1").arg(t.name.toLower()));
    for (const schema::Table &t : base) {
        const QStringList cols = columnsOf(c, t.name);
        for (const QString &col : t.columns)
            if (!containsName(cols, col))
                return unfit(QStringLiteral("数据表 %1 缺少字段 %2").arg(t.name.toLower(), col.toLower()));
    }
    // The reserved rows every list leaves out.
    const struct {
        const char *table;
        const char *key;
        int rows;
    } reserved[] = {{"Bill", "BillIndex", 1},         {"Product", "ProductIndex", 1},
                    {"Customer", "CustomerIndex", 1}, {"Account", "AccountIndex", 1},
                    {"MoneyTable", "MoneyIndex", 1},  {"Power", "PowerIndex", 2}};
    QSqlQuery q(c);
    for (const auto &r : reserved)
        for (int key = 1; key <= r.rows; ++key) {
            q.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?")
                          .arg(QString::fromLatin1(r.table), QString::fromLatin1(r.key)));
            q.addBindValue(key);
            if (!q.exec() || !q.next())
                return unfit(
                    QStringLiteral("数据表 %1 缺少保留记录 %2").arg(QString::fromLatin1(r.table)).arg(key));
            q.finish();
        }

    // What the blank template holds is taken; everything else stays behind.
    const QMultiHash<QString, QString> tpl = schemaObjects(c, QStringLiteral("tpl"));
    const QStringList tplTables = tpl.values(QStringLiteral("table"));
    QStringList tables = haveTables;
    tables.sort(Qt::CaseInsensitive);
    QStringList columns;
    for (const QString &t : tables) {
        if (!containsName(tplTables, t)) {
            out.leftBehind << QStringLiteral("数据表 %1").arg(t);
            continue;
        }
        const QStringList tplCols = columnsOf(c, t, QStringLiteral("tpl"));
        for (const QString &col : columnsOf(c, t))
            if (!containsName(tplCols, col))
                columns << QStringLiteral("字段 %1.%2").arg(t, col);
        q.exec(QStringLiteral("SELECT count(*) FROM main.%1").arg(quoted(t)));
        out.taken << QStringLiteral("%1 %2").arg(t).arg(q.next() ? q.value(0).toLongLong() : 0);
        q.finish();
    }
    out.leftBehind << columns;
    for (const char *type : {"trigger", "view"}) {
        QStringList names = have.values(QString::fromLatin1(type));
        names.sort(Qt::CaseInsensitive);
        for (const QString &n : names)
            out.leftBehind << (qstrcmp(type, "trigger") == 0 ? QStringLiteral("触发器 %1")
                                                             : QStringLiteral("视图 %1"))
                                  .arg(n);
    }
}

// Runs `work` on the work folder's copy of the chosen file with the copy of the
// blank template attached as "tpl".
void withCopies(const WorkFolder &work, const std::function<void(QSqlDatabase &)> &fn)
{
    sqlitefile::withConnection(work.source(), false, [&](QSqlDatabase &c) {
        QSqlQuery q(c);
        q.prepare(QStringLiteral("ATTACH DATABASE ? AS tpl"));
        q.addBindValue(work.fresh());
        if (!c.isOpen() || !q.exec()) {
            c.close();
            fn(c);
            return;
        }
        q.finish();
        fn(c);
        q.exec(QStringLiteral("DETACH DATABASE tpl"));
    });
}

// The private copies of the chosen file and the blank template, the file checked.
Inspection prepare(const Session &session, const QString &file, const WorkFolder &work)
{
    Inspection out;
    if (!work.dir.isValid()) {
        out.fit =
            Outcome::fail(QStringLiteral("数据库恢复失败：无法建立临时文件夹"), {}, work.dir.errorString());
        return out;
    }
    if (!(out.fit = takePrivateCopy(file, work)))
        return out;
    int err = 0;
    const QString templ = session.programFolder + QStringLiteral("TallyShare.dll");
    if (!copyBytes(templ, work.fresh(), err)) {
        out.fit =
            noRoom(err)
                ? Outcome::fail(
                      kMsgDiskFull.arg(QDir::toNativeSeparators(QFileInfo(work.dir.path()).absolutePath())))
                : Outcome::fail(QStringLiteral("找不到空白帐套模板 %1").arg(QDir::toNativeSeparators(templ)));
        return out;
    }
    withCopies(work, [&](QSqlDatabase &c) {
        if (!c.isOpen()) {
            out.fit = Outcome::fail(kMsgNotAccountSet + QStringLiteral("（不是数据库文件）"));
            return;
        }
        checkCopy(c, out);
    });
    return out;
}

// Fills the work folder's copy of the blank template with the rows of the
// checked copy of the chosen file, column by column for the template's columns.
// A template table the file lacks (one newer than the file) stays empty.
Outcome buildNewSet(const WorkFolder &work)
{
    Outcome o;
    sqlitefile::withConnection(work.fresh(), false, [&](QSqlDatabase &n) {
        QSqlQuery q(n);
        const auto failed = [&](const QString &what) {
            const QSqlError e = q.lastError();
            o = sqlitefile::isDiskFull(e.nativeErrorCode().toInt())
                    ? Outcome::fail(kMsgDiskFull.arg(
                                        QDir::toNativeSeparators(QFileInfo(work.dir.path()).absolutePath())),
                                    {}, e.text())
                    : Outcome::fail(kMsgNotAccountSet + QStringLiteral("（") + what + QStringLiteral("）"),
                                    {}, e.text());
        };
        // Rolled back, not in a log, so that the finished file stands alone.
        if (!n.isOpen() || !q.exec(QStringLiteral("PRAGMA journal_mode = DELETE")))
            return failed(QStringLiteral("无法建立新帐套"));
        q.finish();
        q.prepare(QStringLiteral("ATTACH DATABASE ? AS src"));
        q.addBindValue(work.source());
        if (!q.exec())
            return failed(QStringLiteral("无法读取所选文件"));
        const QMultiHash<QString, QString> mine = schemaObjects(n);
        const QStringList srcTables = schemaObjects(n, QStringLiteral("src")).values(QStringLiteral("table"));
        if (!q.exec(QStringLiteral("BEGIN")))
            return failed(QStringLiteral("无法建立新帐套"));
        for (const QString &t : mine.values(QStringLiteral("table"))) {
            if (!Query::isIdentifier(t) || !q.exec(QStringLiteral("DELETE FROM main.%1").arg(quoted(t))))
                return failed(QStringLiteral("数据表 %1").arg(t));
            if (!containsName(srcTables, t))
                continue;
            const QStringList fromCols = columnsOf(n, t, QStringLiteral("src"));
            QStringList cols;
            for (const QString &col : columnsOf(n, t))
                if (Query::isIdentifier(col) && containsName(fromCols, col))
                    cols << quoted(col);
            const QString list = cols.join(QStringLiteral(", "));
            if (!q.exec(
                    QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM src.%1").arg(quoted(t), list)))
                return failed(QStringLiteral("数据表 %1 的数据不合帐套的规则：%2")
                                  .arg(t, q.lastError().databaseText()));
        }
        if (!q.exec(QStringLiteral("COMMIT")))
            return failed(QStringLiteral("无法建立新帐套"));
        q.exec(QStringLiteral("DETACH DATABASE src"));
        const QString check = integrityOf(n);
        if (!check.isEmpty())
            o = Outcome::fail(kMsgNotAccountSet + QStringLiteral("（") + check + QStringLiteral("）"));
    });
    return o;
}

// Holds an account-set file against every other connection: taken only when no
// other connection has the set open (its log is folded in first), kept until
// release(), so that nothing can open the set while its data is replaced.
class SetLock {
public:
    explicit SetLock(const QString &path)
        : m_name(QStringLiteral("th-setlock-") + QUuid::createUuid().toString(QUuid::Id128))
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        c.setDatabaseName(path);
        c.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        if (!c.open())
            return;
        QSqlQuery q(c);
        // Leaving the write-ahead log needs the only connection to the set: the
        // test that no other window uses it. The lock is then never let go.
        m_held = q.exec(QStringLiteral("PRAGMA journal_mode = DELETE")) && q.next() &&
                 q.value(0).toString().compare(QLatin1String("delete"), Qt::CaseInsensitive) == 0 &&
                 q.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")) &&
                 q.exec(QStringLiteral("BEGIN EXCLUSIVE")) && q.exec(QStringLiteral("COMMIT")) &&
                 !QFileInfo::exists(path + QStringLiteral("-wal"));
    }
    ~SetLock() { release(); }
    bool held() const { return m_held; }
    QSqlDatabase connection() const { return QSqlDatabase::database(m_name, false); }
    void release()
    {
        if (m_name.isEmpty())
            return;
        {
            QSqlDatabase c = connection();
            if (c.isOpen()) {
                // Back to normal locking; the next read lets the lock go.
                QSqlQuery q(c);
                q.exec(QStringLiteral("PRAGMA locking_mode = NORMAL"));
                q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
                q.finish();
                c.close();
            }
        }
        QSqlDatabase::removeDatabase(m_name);
        m_name.clear();
        m_held = false;
    }

private:
    QString m_name;
    bool m_held = false;
};

} // namespace

QString backupFolder(const Session &session)
{
    return session.programFolder + QStringLiteral("数据库备份");
}

Outcome ensureBackupFolder(const Session &session)
{
    const QString folder = backupFolder(session);
    if (QFileInfo(folder).isDir() || QDir().mkpath(folder))
        return Outcome::success();
    return Outcome::fail(kMsgFolderFailed);
}

QString proposedBackupName(const QDate &today)
{
    return QStringLiteral("塔利进销存") + today.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".ddb");
}

QString currentSetFile(const Database &db, const Session &session, const Settings &settings)
{
    if (!db.path().isEmpty())
        return db.path();
    const QString stored = settings.value(keys::kLoginDatabase);
    return stored.isEmpty() ? session.programFolder + QStringLiteral("DataBase/Default.ddb") : stored;
}

Outcome copyToFile(Database &db, const QString &target, const ProgressFn &progress)
{
    if (!db.isOpen())
        return Outcome::fail(kMsgBackupFailed + QStringLiteral("0"), {},
                             QStringLiteral("no open account set"));
    const QString temp = sideName(target, QStringLiteral(".part"));
    QFile::remove(temp);
    Outcome o;
    {
        Database file(QStringLiteral("th-download-") + QUuid::createUuid().toString(QUuid::Id128));
        o = file.open(temp, true);
        if (o)
            o = schema::create(file, schema::Kind::AccountSet);
        if (o)
            o = serveradmin::copyAccountSet(db, file, progress);
    }
    QString error;
    if (o && !replaceWith(temp, target, error))
        o = Outcome::fail(kMsgBackupFailed + QStringLiteral("2"), {}, error);
    if (!o)
        QFile::remove(temp);
    return o;
}

Outcome uploadToServer(Database &db, const ServerLocation &where, const QString &password,
                       const ProgressFn &progress)
{
    if (!db.isOpen() || db.isServer())
        return Outcome::fail(QStringLiteral("当前帐套不是本机的帐套文件，无需上传"));
    // The copy reads the set's file through a connection of its own; the
    // program's connection is on the same file and posts nothing meanwhile.
    const Outcome o = serveradmin::createAccountSet(where, password, db.path(), progress);
    if (!o)
        return o;
    return history::recordEvent(db, history::kActionUpload,
                                where.server() + QLatin1Char('/') + where.database);
}

namespace {
// The copy itself, without its journal entry.
Outcome backupCopy(Database &db, const QString &target, StepWatcher *watcher);
} // namespace

Outcome backup(Database &db, const QString &target, StepWatcher *watcher)
{
    const Outcome o = backupCopy(db, target, watcher);
    if (!o)
        return o;
    return history::recordEvent(db, history::kActionBackup, QDir::toNativeSeparators(target));
}

namespace {
Outcome backupCopy(Database &db, const QString &target, StepWatcher *watcher)
{
    if (!db.isOpen())
        return Outcome::fail(kMsgBackupFailed + QStringLiteral("0"), {},
                             QStringLiteral("no open account set"));
    if (db.isServer())
        return copyToFile(db, target, {});
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(db.path()).absoluteFilePath())
        return Outcome::fail(QStringLiteral("不能把帐套备份到它自己的文件上，请换一个文件名"));
    const QString temp = sideName(target, QStringLiteral(".part"));
    QFile::remove(temp);
    QSqlQuery q(db.handle());
    q.prepare(QStringLiteral("VACUUM INTO ?"));
    q.addBindValue(temp);
    if (!q.exec()) {
        const QSqlError e = q.lastError();
        q.finish();
        QFile::remove(temp);
        const QString code = e.nativeErrorCode().isEmpty() ? QStringLiteral("1") : e.nativeErrorCode();
        return Outcome::fail(kMsgBackupFailed + code, {}, e.text());
    }
    q.finish();
    // A copy is only as good as what the disk kept of it: read it back.
    const QString check =
        stepAllowed(watcher, QStringLiteral("written"), temp) ? integrityOf(temp) : QStringLiteral("中止");
    if (!check.isEmpty()) {
        QFile::remove(temp);
        return Outcome::fail(kMsgBackupFailed + QStringLiteral("3"), {}, check);
    }
    QString error;
    if (!replaceWith(temp, target, error)) {
        QFile::remove(temp);
        return Outcome::fail(kMsgBackupFailed + QStringLiteral("2"), {}, error);
    }
    return Outcome::success();
}

// The work folder of a restore of the set `current`: beside it, on its disk,
// so that the new data is written where it will stay.
QString workTemplate(const QString &current)
{
    return sideName(current, QStringLiteral(".restore-XXXXXX"));
}

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo x(a), y(b);
    if (x.absoluteFilePath() == y.absoluteFilePath())
        return true;
    const QString cx = x.canonicalFilePath();
    return !cx.isEmpty() && cx == y.canonicalFilePath();
}

} // namespace

Inspection inspect(const Session &session, const QString &file)
{
    WorkFolder work(QDir::tempPath() + QStringLiteral("/tallyhouse-check-XXXXXX"));
    return prepare(session, file, work);
}

Outcome restore(Database &db, const Session &session, const QString &source, Restored *restored,
                StepWatcher *watcher)
{
    if (db.isServer())
        return Outcome::fail(QStringLiteral("服务器帐套不能用备份文件直接覆盖：请新建一个服务器帐套，"
                                            "打开备份文件所在的帐套后用“上传到服务器”把它复制上去。"));
    const QString current = db.path();
    if (current.isEmpty())
        return Outcome::fail(QStringLiteral("没有打开的帐套，无法恢复"));
    if (sameFile(source, current))
        return Outcome::fail(kMsgSameFile);

    // Everything is prepared before the set is touched.
    WorkFolder work(workTemplate(current));
    Inspection checked = prepare(session, source, work);
    if (!checked.fit)
        return checked.fit;
    if (Outcome o = buildNewSet(work); !o)
        return o;
    if (!stepAllowed(watcher, QStringLiteral("copied"), work.fresh()))
        return Outcome::fail(QStringLiteral("数据库恢复已中止"));

    // From the check that no other window uses the set until the new data is
    // in, no other connection can open it.
    db.close();
    SetLock lock(current);
    const auto abandon = [&](const Outcome &o) {
        lock.release();
        db.open(current);
        return o;
    };
    if (!lock.held())
        return abandon(Outcome::fail(kMsgSetInUse));
    if (!stepAllowed(watcher, QStringLiteral("locked")))
        return abandon(Outcome::fail(QStringLiteral("数据库恢复已中止")));

    // The current data first, next to the other backups.
    Outcome o = ensureBackupFolder(session);
    if (!o)
        return abandon(o);
    const QString kept = backupFolder(session) + QStringLiteral("/恢复前自动保存_") +
                         QFileInfo(current).completeBaseName() + QLatin1Char('_') +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                         QStringLiteral(".ddb");
    const QString keptPart = sideName(kept, QStringLiteral(".part"));
    QFile::remove(keptPart);
    {
        QSqlQuery q(lock.connection());
        q.prepare(QStringLiteral("VACUUM INTO ?"));
        q.addBindValue(keptPart);
        QString error;
        const bool written = q.exec();
        const QSqlError e = q.lastError();
        q.finish();
        if (!written || !integrityOf(keptPart).isEmpty() || !replaceWith(keptPart, kept, error)) {
            QFile::remove(keptPart);
            return abandon(
                sqlitefile::isDiskFull(e.nativeErrorCode().toInt())
                    ? Outcome::fail(kMsgDiskFull.arg(QDir::toNativeSeparators(backupFolder(session))), {},
                                    e.text())
                    : Outcome::fail(QStringLiteral("恢复前保存当前帐套失败，恢复已取消"), {},
                                    written ? error : e.text()));
        }
    }
    if (restored)
        restored->keptCopy = kept;
    if (!stepAllowed(watcher, QStringLiteral("kept"), kept))
        return abandon(Outcome::fail(QStringLiteral("数据库恢复已中止")));

    // One transaction of the set takes every page of the new data.
    QString error;
    int code = 0;
    bool replaced = false;
    sqlitefile::withConnection(work.fresh(), true, [&](QSqlDatabase &fresh) {
        replaced = fresh.isOpen() && sqlitefile::copyPages(fresh, lock.connection(), &error, &code);
    });
    if (!replaced)
        return abandon(
            sqlitefile::isDiskFull(code)
                ? Outcome::fail(kMsgDiskFull.arg(QDir::toNativeSeparators(QFileInfo(current).absolutePath())),
                                {}, error)
                : Outcome::fail(QStringLiteral("数据库恢复失败：") + error));
    stepAllowed(watcher, QStringLiteral("replaced"), current); // past the point of no return: only looked at
    lock.release();
    if (!(o = db.open(current)) || !(o = schemaupgrade::upgrade(db)))
        return Outcome::fail(QStringLiteral("数据库恢复后帐套无法打开，恢复前的数据保存在：") +
                                 QDir::toNativeSeparators(kept),
                             {}, o.detail);
    if (restored && !checked.leftBehind.isEmpty())
        restored->leftBehind = kMsgLeftBehind.arg(checked.leftBehind.join(QStringLiteral("、")));
    // The restored set's journal goes on from the backup's, and says what replaced it.
    if (!(o = history::recordEvent(db, history::kActionRestore, QFileInfo(source).fileName())))
        return o;
    return Outcome::success();
}

QString restoredMessage(const Restored &restored)
{
    QString text = kMsgRestoreDone + QStringLiteral("\n（恢复前的数据已保存为：") +
                   QDir::toNativeSeparators(restored.keptCopy) + QStringLiteral("）");
    if (!restored.leftBehind.isEmpty())
        text += QLatin1Char('\n') + restored.leftBehind;
    return text;
}

QString autoBackupStem(const QString &setPath)
{
    const QFileInfo info(setPath);
    const QString canonical = info.canonicalFilePath();
    const QByteArray where = QFile::encodeName(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
    const QString tag =
        QString::fromLatin1(QCryptographicHash::hash(where, QCryptographicHash::Sha256).toHex().left(8));
    return kAutoBackupPrefix + info.completeBaseName() + QLatin1Char('_') + tag + QLatin1Char('_');
}

QStringList automaticBackups(const Session &session, const QString &setPath)
{
    const QRegularExpression name(QLatin1Char('^') + QRegularExpression::escape(autoBackupStem(setPath)) +
                                  QStringLiteral("\\d{8}-\\d{6}\\.ddb$"));
    QStringList found;
    const QStringList files = QDir(backupFolder(session)).entryList(QDir::Files, QDir::Name | QDir::Reversed);
    for (const QString &f : files)
        if (name.match(f).hasMatch())
            found << backupFolder(session) + QLatin1Char('/') + f;
    return found;
}

Outcome autoBackup(const Session &session, const QString &setPath, const QDateTime &now, bool *made,
                   StepWatcher *watcher)
{
    if (made)
        *made = false;
    const QStringList existing = automaticBackups(session, setPath);
    const QString today = now.toString(QStringLiteral("yyyyMMdd"));
    const QString stem = autoBackupStem(setPath);
    for (const QString &f : existing)
        if (QFileInfo(f).fileName().mid(stem.size(), 8) == today)
            return Outcome::success(); // one a day is enough
    Outcome o = ensureBackupFolder(session);
    if (!o)
        return o;
    const QString target = backupFolder(session) + QLatin1Char('/') + stem +
                           now.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".ddb");
    {
        Database set(QStringLiteral("th-autobackup-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        if (!(o = set.open(setPath)))
            return o;
        if (!(o = backup(set, target, watcher)))
            return o;
    }
    if (made)
        *made = true;
    const QStringList all = automaticBackups(session, setPath);
    for (qsizetype i = kAutoBackupsKept; i < all.size(); ++i)
        QFile::remove(all.at(i));
    return Outcome::success();
}

Outcome setLoginMode(const Settings &settings, const QString &mode)
{
    if (!settings.setValue(keys::kLoginMode, mode))
        return Outcome::fail(QStringLiteral("设置文件写入失败：") + settings.filePath());
    return Outcome::success();
}

} // namespace th::maintenance
