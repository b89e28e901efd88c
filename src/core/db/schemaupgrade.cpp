#include "core/db/schemaupgrade.h"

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
    if (!db.hasTable(kTable))
        return names;
    Query q(db);
    if (!q.open(QStringLiteral("SELECT StepName FROM SchemaStep"))) {
        outcome = q.outcome();
        return names;
    }
    while (q.next())
        names.insert(q.text(QStringLiteral("StepName")));
    return names;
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
        {QStringLiteral("server-roles"), &serverroles::prepareSet},
    };
    return all;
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

QList<schema::Table> addedTables()
{
    return {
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
