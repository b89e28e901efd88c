#include "core/db/schemaupgrade.h"

#include "core/db/batch.h"
#include "core/db/collation.h"
#include "core/db/namesteps.h"
#include "core/db/query.h"
#include "core/goods/unfinishedbills.h"
#include "core/history/journal.h"
#include "core/users/serverroles.h"

#include <QDateTime>
#include <QSet>

namespace th::schemaupgrade {

namespace {

const QString kTable = QStringLiteral("SchemaStep");

Outcome createStepTable(Database &db)
{
    Query q(db);
    if (q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS SchemaStep (StepName VARCHAR(100) PRIMARY KEY, "
                              "StepApplied VARCHAR(30))")) < 0)
        return q.outcome();
    return Outcome::success();
}

QSet<QString> applied(Database &db, Outcome &outcome)
{
    QSet<QString> names;
    outcome = Outcome::success();
    // Read at once (one round trip on a server); only a set without the table
    // (made before the steps existed) asks whether it has one.
    Batch read(db);
    read.add(kAppliedSql);
    if (!read.run(kMsgOpenFailed)) {
        if (db.hasTable(kTable))
            outcome = read.outcome();
        return names;
    }
    for (const QVariantList &row : read.rows(0).rows)
        names.insert(row.value(0).toString());
    return names;
}

Outcome run(Database &db, const QString &sql, const Binds &binds = {})
{
    Query q(db);
    if (q.exec(sql, binds) < 0)
        return q.outcome();
    return Outcome::success();
}

// Products get an optional barcode ("条码"), empty for those already there,
// indexed for the look-up of a scanned code.
Outcome addProductBarcode(Database &db)
{
    Query q(db);
    if (!hasColumn(db, QStringLiteral("Product"), QStringLiteral("ProductBarcode")) &&
        q.exec(QStringLiteral("ALTER TABLE Product ADD COLUMN ProductBarcode VARCHAR(50) DEFAULT ''")) < 0)
        return q.outcome();
    if (q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ProductBarcodeIndex ON Product (ProductBarcode)")) <
        0)
        return q.outcome();
    return Outcome::success();
}

// Stocktaking: a count in progress or finished, and its lines (the book
// quantity frozen at the start beside the counted one, null until counted).
Outcome createStockCountTables(Database &db)
{
    const Dialect &d = db.dialect();
    const QString statements[] = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS StockCount (\n"
                       "  CountIndex INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                       "  CountDate TEXT,\n"
                       "  CountState TEXT DEFAULT '',\n"
                       "  CountScope TEXT DEFAULT '',\n"
                       "  CountUser TEXT DEFAULT '',\n"
                       "  CountStarted TEXT DEFAULT '',\n"
                       "  CountFinished TEXT DEFAULT '',\n"
                       "  CountBill INTEGER DEFAULT 0\n"
                       ")"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS StockCountLine (\n"
                       "  LineIndex INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                       "  LineCount INTEGER DEFAULT 0,\n"
                       "  LineSerial TEXT DEFAULT '',\n"
                       "  LineClass TEXT DEFAULT '',\n"
                       "  LineName TEXT DEFAULT '',\n"
                       "  LineType TEXT DEFAULT '',\n"
                       "  LineUnit TEXT DEFAULT '',\n"
                       "  LineBook REAL DEFAULT 0,\n"
                       "  LineCounted REAL\n"
                       ")"),
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS StockCountLineCount ON StockCountLine (LineCount, LineSerial)"),
    };
    for (const QString &sql : statements)
        if (Outcome o = run(db, d.renderDdl(sql)); !o)
            return o;
    return Outcome::success();
}

// The reasons of a write-off line (parameter list 4).
Outcome addWriteOffReasons(Database &db)
{
    for (const char *reason : {"破损", "过期", "丢失", "赠送", "盘点差错"})
        if (Outcome o =
                run(db,
                    QStringLiteral("INSERT INTO Parameter (ParameterType, ParameterValue) SELECT 4, ? "
                                   "WHERE NOT EXISTS (SELECT 1 FROM Parameter WHERE ParameterType = 4 "
                                   "AND ParameterValue = ?)"),
                    {QString::fromUtf8(reason), QString::fromUtf8(reason)});
            !o)
            return o;
    return Outcome::success();
}

// Sets made on a server before figures were ordered by value listed 10号店
// before 3号店, unlike file sets. The collation is only named by queries (no
// index or column keeps it), so it is made again with the file sets' order.
Outcome numericNameOrder(Database &db)
{
    if (db.dialect().kind() != Dialect::Kind::PostgreSQL)
        return Outcome::success();
    Query q(db);
    if (q.exec(QStringLiteral("DROP COLLATION IF EXISTS th_zh")) < 0 ||
        q.exec(serverCollationStatement()) < 0)
        return q.outcome();
    return Outcome::success();
}

// The journal's index by time cost every write more than it saved the
// searches by date (which read the entries in order anyway).
Outcome dropJournalTimeIndex(Database &db)
{
    Query q(db);
    return q.exec(QStringLiteral("DROP INDEX IF EXISTS ix_History_Time")) < 0 ? q.outcome()
                                                                              : Outcome::success();
}

} // namespace

const QList<Step> &steps()
{
    // New steps go at the end. A step's name is recorded in each set it ran on,
    // so a shipped name never changes.
    static const QList<Step> all = {
        {QStringLiteral("step-table"), &createStepTable},
        {QStringLiteral("unique-names"), &namesteps::uniqueNames},
        {QStringLiteral("money-serial-index"), &namesteps::moneySerialIndex},
        {QStringLiteral("product-barcode"), &addProductBarcode},
        {QStringLiteral("change-journal"), &history::createJournalTable},
        {QStringLiteral("recycle-bin"), &history::createBinTable},
        {QStringLiteral("numeric-name-order"), &numericNameOrder},
        {QStringLiteral("bill-drafts"), &goods::drafts::createTable},
        // Before the roles, which are granted the tables there are.
        {QStringLiteral("stock-count-tables"), &createStockCountTables},
        {QStringLiteral("write-off-reasons"), &addWriteOffReasons},
        {QStringLiteral("server-roles"), &serverroles::prepareSet},
        {QStringLiteral("server-name-function"), &serverroles::createNameFunction},
        {QStringLiteral("journal-cut-function"), &serverroles::createCutFunction},
        {QStringLiteral("journal-without-time-index"), &dropJournalTimeIndex},
    };
    return all;
}

QStringList pendingAfter(const RowSet &applied)
{
    QSet<QString> done;
    for (const QVariantList &row : applied.rows)
        done.insert(row.value(0).toString());
    QStringList out;
    for (const Step &s : steps())
        if (!done.contains(s.name))
            out << s.name;
    return out;
}

QStringList pending(Database &db)
{
    Outcome o;
    const QSet<QString> done = applied(db, o);
    QStringList out;
    for (const Step &s : steps())
        if (!done.contains(s.name))
            out << s.name;
    return out;
}

Outcome upgrade(Database &db)
{
    if (db.readOnly() || !db.isOpen())
        return Outcome::success();
    if (pending(db).isEmpty())
        return Outcome::success();

    Transaction t(db);
    if (!t.active())
        return t.outcome();
    Outcome o = createStepTable(db);
    if (!o)
        return o;
    // Another program may have upgraded the set while this one waited for the lock.
    const QSet<QString> done = applied(db, o);
    if (!o)
        return o;
    const QString now = QDateTime::currentDateTime().toString(Qt::ISODate);
    for (const Step &s : steps()) {
        if (done.contains(s.name))
            continue;
        if (!(o = s.apply(db)))
            return Outcome::fail(QStringLiteral("帐套升级失败（%1）：%2").arg(s.name, o.message), {},
                                 o.detail);
        Query q(db);
        if (q.exec(QStringLiteral("INSERT INTO SchemaStep (StepName, StepApplied) VALUES (?, ?)"),
                   {s.name, now}) < 0)
            return q.outcome();
    }
    // Tables that steps after the users' roles made get the roles' rights too.
    if (done.contains(QStringLiteral("server-roles")) && !(o = serverroles::prepareSet(db)))
        return o;
    if (!t.commit())
        return t.outcome();
    return Outcome::success();
}

QStringList addedColumns(const QString &table)
{
    if (table.compare(QLatin1String("Product"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("ProductBarcode")};
    return {};
}

const QList<schema::Table> &addedTables()
{
    static const QList<schema::Table> all = {
        {kTable, {QStringLiteral("StepName"), QStringLiteral("StepApplied")}, {}, QStringLiteral("StepName")},
        {QStringLiteral("StockCount"),
         {QStringLiteral("CountIndex"), QStringLiteral("CountDate"), QStringLiteral("CountState"),
          QStringLiteral("CountScope"), QStringLiteral("CountUser"), QStringLiteral("CountStarted"),
          QStringLiteral("CountFinished"), QStringLiteral("CountBill")},
         QStringLiteral("CountIndex"),
         QStringLiteral("CountIndex")},
        {QStringLiteral("StockCountLine"),
         {QStringLiteral("LineIndex"), QStringLiteral("LineCount"), QStringLiteral("LineSerial"),
          QStringLiteral("LineClass"), QStringLiteral("LineName"), QStringLiteral("LineType"),
          QStringLiteral("LineUnit"), QStringLiteral("LineBook"), QStringLiteral("LineCounted")},
         QStringLiteral("LineIndex"),
         QStringLiteral("LineIndex")},
        {QStringLiteral("History"),
         {QStringLiteral("HistoryIndex"), QStringLiteral("HistorySeq"), QStringLiteral("HistoryTime"),
          QStringLiteral("HistoryUser"), QStringLiteral("HistoryStation"), QStringLiteral("HistoryOrigin"),
          QStringLiteral("HistoryAction"), QStringLiteral("HistoryKind"), QStringLiteral("HistoryKey"),
          QStringLiteral("HistoryLabel"), QStringLiteral("HistoryChanges"), QStringLiteral("HistoryPrev"),
          QStringLiteral("HistoryHash")},
         QStringLiteral("HistoryIndex"),
         QStringLiteral("HistoryIndex")},
        {QStringLiteral("RecycleBin"),
         {QStringLiteral("BinIndex"), QStringLiteral("BinTime"), QStringLiteral("BinUser"),
          QStringLiteral("BinStation"), QStringLiteral("BinKind"), QStringLiteral("BinKey"),
          QStringLiteral("BinLabel"), QStringLiteral("BinPartner"), QStringLiteral("BinContent")},
         QStringLiteral("BinIndex"),
         QStringLiteral("BinIndex")},
    };
    return all;
}

bool hasColumn(Database &db, const QString &table, const QString &column)
{
    Query q(db);
    const QString sql =
        db.isServer()
            ? QStringLiteral("SELECT 1 FROM information_schema.columns WHERE table_schema = current_schema() "
                             "AND lower(table_name) = lower(?) AND lower(column_name) = lower(?)")
            : QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE lower(name) = lower(?)");
    return q.scalar(sql, {table, column}).isValid();
}

} // namespace th::schemaupgrade
