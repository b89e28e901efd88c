/*
 * Reads the schema SQL compiled into the program as resources, splits it into statements, and
 * parses each CREATE TABLE for its columns, its auto-numbered column and its primary key. The
 * parsed tables, and the lower-case lookup maps built from them, are computed once on first use
 * and kept for the life of the process. create() runs the dialect's extra statements and the
 * rendered DDL inside one transaction. The seeding functions insert rows with explicit keys and
 * then call syncKeys(), which on a server moves each table's serial sequence past its highest key
 * so later inserts do not collide.
 */
#include "core/db/schema.h"

#include "core/db/query.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

// The schema files are compiled into the static core library; register them.
static void initSchemaResource()
{
    Q_INIT_RESOURCE(schema);
}

namespace th::schema {

namespace {

// The statements of a schema source, comments removed.
QStringList statements(Kind kind)
{
    initSchemaResource();
    QFile file(kind == Kind::AccountSet ? QStringLiteral(":/schema/accountset.sql")
                                        : QStringLiteral(":/schema/master.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    QStringList out;
    // Statements are separated by a line holding only ;; so that semicolons inside a statement
    // stay intact. A line whose trimmed text begins with -- is dropped, a comment after code on
    // the same line is kept, and parts left empty are skipped.
    for (const QString &part : text.split(QStringLiteral("\n;;\n"))) {
        QStringList lines;
        for (const QString &line : part.split(QLatin1Char('\n')))
            if (!line.trimmed().startsWith(QLatin1String("--")))
                lines << line;
        const QString sql = lines.join(QLatin1Char('\n')).trimmed();
        if (!sql.isEmpty())
            out << sql;
    }
    return out;
}

QList<Table> parseTables(Kind kind)
{
    // The greedy body capture runs to the last closing parenthesis, so nested parentheses in
    // column types stay inside it; statements other than CREATE TABLE do not match and are
    // skipped.
    static const QRegularExpression head(QStringLiteral("^CREATE TABLE (\\w+)\\s*\\((.*)\\)\\s*;?\\s*$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression word(QStringLiteral("^\\s*(\\w+)\\s+(.*)$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    QList<Table> out;
    for (const QString &sql : statements(kind)) {
        const auto m = head.match(sql);
        if (!m.hasMatch())
            continue;
        Table t;
        t.name = m.captured(1);
        for (const QString &def : m.captured(2).split(QLatin1Char(','))) {
            const auto c = word.match(def);
            if (!c.hasMatch())
                continue;
            // The first word of each definition is taken as the column name; when several
            // definitions carry AUTOINCREMENT or PRIMARY KEY, the last one wins.
            t.columns << c.captured(1);
            if (c.captured(2).contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive))
                t.autoKey = c.captured(1);
            if (c.captured(2).contains(QLatin1String("PRIMARY KEY"), Qt::CaseInsensitive))
                t.primaryKey = c.captured(1);
        }
        out << t;
    }
    return out;
}

struct Names {
    QHash<QString, QString> spelling; // lower case -> as written
    QHash<QString, QString> autoKey;  // lower-case table -> auto-numbered key column
    QHash<QString, QString> key;      // lower-case table -> key column
};

const Names &names()
{
    // Built once, on the first call, under the language's guarded static initialization. Keys are
    // lower case so lookups ignore case; a name present in both schema kinds keeps the Master
    // spelling, because QHash::insert replaces an earlier entry.
    static const Names n = [] {
        Names out;
        for (Kind kind : {Kind::AccountSet, Kind::Master})
            for (const Table &t : tables(kind)) {
                out.spelling.insert(t.name.toLower(), t.name);
                for (const QString &c : t.columns)
                    out.spelling.insert(c.toLower(), c);
                if (!t.autoKey.isEmpty())
                    out.autoKey.insert(t.name.toLower(), t.autoKey);
                if (!t.primaryKey.isEmpty())
                    out.key.insert(t.name.toLower(), t.primaryKey);
            }
        return out;
    }();
    return n;
}

} // namespace

const QList<Table> &tables(Kind kind)
{
    // Each kind is parsed once; if its resource cannot be read, the list stays empty for the rest
    // of the run.
    static const QList<Table> accountSet = parseTables(Kind::AccountSet);
    static const QList<Table> master = parseTables(Kind::Master);
    return kind == Kind::AccountSet ? accountSet : master;
}

QString autoKeyOf(const QString &table)
{
    return names().autoKey.value(table.toLower());
}

QString rowKeyOf(const Database &db, const QString &table)
{
    const QString key = names().key.value(table.toLower());
    // A table without a declared primary key falls back to the dialect's row identifier.
    return key.isEmpty() ? db.dialect().rowId() : key;
}

QString spelling(const QString &name)
{
    return names().spelling.value(name.toLower());
}

Outcome create(Database &db, Kind kind)
{
    const QStringList all = statements(kind);
    if (all.isEmpty())
        return Outcome::fail(QStringLiteral("缺少数据库结构文件"));
    // Returning on a failed statement leaves the guard uncommitted, so everything created so far
    // is rolled back.
    Transaction t(db);
    Query q(db);
    QStringList sqls = db.dialect().schemaExtras();
    for (const QString &sql : all)
        sqls << db.dialect().renderDdl(sql);
    for (const QString &sql : sqls)
        if (q.exec(sql) < 0)
            return q.outcome();
    if (!t.commit())
        return Outcome::fail(kMsgExecFailed);
    return Outcome::success();
}

Outcome syncKeys(Database &db)
{
    for (Kind kind : {Kind::AccountSet, Kind::Master})
        if (const Outcome o = syncKeys(db, tables(kind)); !o)
            return o;
    return Outcome::success();
}

Outcome syncKeys(Database &db, const QList<Table> &list)
{
    if (!db.isServer())
        return Outcome::success();
    Query q(db);
    // Tables with neither key declared are still synced, on the dialect's row identifier, and a
    // table not present on the server is passed over.
    for (const Table &t : list) {
        // Keys given by hand (Company, PowerEdit, PrintList) have no sequence.
        if ((t.autoKey.isEmpty() && !t.primaryKey.isEmpty()) || !db.hasTable(t.name))
            continue;
        // Names are lowered because PostgreSQL stores unquoted identifiers in lower case, and
        // pg_get_serial_sequence must receive them that way.
        const QString table = t.name.toLower(),
                      key = (t.autoKey.isEmpty() ? rowKeyOf(db, t.name) : t.autoKey).toLower();
        // The names come from the schema source; only plain names are placed in
        // the statement, and the sequence is looked up through bound values.
        if (!Query::isIdentifier(table) || !Query::isIdentifier(key))
            return Outcome::fail(kMsgExecFailed, {}, QStringLiteral("bad table or key name"));
        // With false as the third argument, setval marks the value as not yet used, so the next
        // insert gets exactly max + 1. A table whose highest key is 7 is set to 8 and hands out 8
        // next; an empty table hands out 1.
        const QString sql = QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), "
                                           "COALESCE((SELECT max(%2) FROM %1), 0) + 1, false)")
                                .arg(table, key);
        if (!q.open(sql, {table, key}, kMsgExecFailed))
            return q.outcome();
    }
    return Outcome::success();
}

Outcome writeTemplateRows(Database &db)
{
    // All template rows, and the key sync, run in one transaction, so a failure anywhere leaves
    // the set without any of them.
    Transaction t(db);
    Query q(db);
    const QString today = toSqlDate(QDate::currentDate());
    auto ins = [&](const QString &table, const ColumnValues &v) { return q.insert(table, v) >= 0; };
    // The two built-in users: every module, every right; the second without the settings.
    auto power = [&](int index, const QString &name, int setting) {
        return ins(QStringLiteral("Power"),
                   {{"PowerIndex", index},
                    {"PowerName", name},
                    {"PowerKey", QString()},
                    {"PowerEnable", 1},
                    {"PowerBuy", 1},
                    {"PowerSell", 1},
                    {"PowerMoney", 1},
                    {"PowerStore", 1},
                    {"PowerSetting", setting},
                    {"PowerRange", QStringLiteral("新增单据，修改单据，删除单据，数据总览，经营报表")}});
    };
    // The && chain stops at the first failed insert, and q still holds that failure for the
    // outcome returned below.
    bool ok = ins(QStringLiteral("Bill"), {{"BillIndex", 1},
                                           {"BillKind", QString()},
                                           {"BillCreateTime", today},
                                           {"BillRecordTime", today},
                                           {"BillState", QStringLiteral("未结算")}}) &&
              ins(QStringLiteral("Product"), {{"ProductIndex", 1}}) &&
              ins(QStringLiteral("Customer"), {{"CustomerIndex", 1}, {"CustomerType", -1}}) &&
              ins(QStringLiteral("Account"), {{"AccountIndex", 1}}) &&
              ins(QStringLiteral("MoneyTable"),
                  {{"MoneyIndex", 1}, {"MoneyCreateTime", today}, {"MoneyRecordTime", today}}) &&
              power(1, QStringLiteral("管理员"), 1) && power(2, QStringLiteral("财务主管"), 0) &&
              ins(QStringLiteral("PowerEdit"), {{"PowerEditIndex", 1}, {"PowerEditKey", QString()}}) &&
              ins(QStringLiteral("PrintBigFont"), {{"BigFontValue", QString()}}) &&
              ins(QStringLiteral("PrintList"), {{"ListIndex", 1}, {"ListValue", QString()}}) &&
              ins(QStringLiteral("PrintList"), {{"ListIndex", 2}, {"ListValue", QString()}});
    const QString company[6] = {QString(),          QString(), QString(), QString(), QStringLiteral("否"),
                                QStringLiteral("1")};
    // Company rows are numbered 1 to 6 from the array in order, and the loop stops on the first
    // failure.
    for (int i = 0; ok && i < 6; ++i)
        ok = ins(QStringLiteral("Company"), {{"CompanyIndex", i + 1}, {"CompanyValue", company[i]}});

    // Default entries of the three money lists.
    const QStringList reasons = {QStringLiteral("销售收入"), QStringLiteral("采购支出"),
                                 QStringLiteral("订金"),     QStringLiteral("房租水电"),
                                 QStringLiteral("员工工资"), QStringLiteral("运杂费"),
                                 QStringLiteral("其他收入"), QStringLiteral("其他支出")};
    const QStringList types = {QStringLiteral("货款"), QStringLiteral("订金"), QStringLiteral("费用"),
                               QStringLiteral("其他")};
    const QStringList tokens = {QStringLiteral("现金"), QStringLiteral("转帐支票"),
                                QStringLiteral("银行汇款"), QStringLiteral("收据"), QStringLiteral("发票")};
    const QStringList *lists[3] = {&reasons, &types, &tokens};
    // Type 1 takes the reasons, 2 the types and 3 the tokens; ok is tested before each insert, so
    // nothing runs after a failure.
    for (int type = 1; ok && type <= 3; ++type)
        for (const QString &value : *lists[type - 1])
            ok = ok && ins(QStringLiteral("Parameter"), {{"ParameterType", type}, {"ParameterValue", value}});
    if (!ok)
        return q.outcome();
    // The template rows were given explicit keys, so the sequences must be moved past them before
    // the commit.
    if (const Outcome synced = syncKeys(db); !synced)
        return synced;
    if (!t.commit())
        return Outcome::fail(kMsgExecFailed);
    return Outcome::success();
}

Outcome writeMasterRows(Database &db)
{
    // Runs without a transaction of its own: the row is written first and the keys are synced
    // afterwards.
    Query q(db);
    if (q.insert(QStringLiteral("SoftData"), {{"SoftDataIndex", 1},
                                              {"SoftDataName", QString()},
                                              {"SoftDataPath", QString()},
                                              {"SoftDataTime", toSqlDate(QDate::currentDate())},
                                              {"SoftDataState", QStringLiteral("正常")}}) < 0)
        return q.outcome();
    return syncKeys(db);
}

} // namespace th::schema
