#include "core/db/schema.h"

#include "core/db/query.h"

#include <QDate>
#include <QFile>

// The schema files are compiled into the static core library; register them.
static void initSchemaResource()
{
    Q_INIT_RESOURCE(schema);
}

namespace th::schema {

Outcome create(Database &db, Kind kind)
{
    initSchemaResource();
    QFile file(kind == Kind::AccountSet ? QStringLiteral(":/schema/accountset.sql")
                                        : QStringLiteral(":/schema/master.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return Outcome::fail(QStringLiteral("缺少数据库结构文件"));
    const QString text = QString::fromUtf8(file.readAll());
    Transaction t(db);
    Query q(db);
    for (const QString &part : text.split(QStringLiteral("\n;;\n"))) {
        QStringList lines;
        for (const QString &line : part.split(QLatin1Char('\n')))
            if (!line.trimmed().startsWith(QLatin1String("--")))
                lines << line;
        const QString sql = lines.join(QLatin1Char('\n')).trimmed();
        if (sql.isEmpty())
            continue;
        if (q.exec(sql) < 0)
            return q.outcome();
    }
    if (!t.commit())
        return Outcome::fail(kMsgExecFailed);
    return Outcome::success();
}

Outcome writeTemplateRows(Database &db)
{
    Transaction t(db);
    Query q(db);
    const QString today = toSqlDate(QDate::currentDate());
    auto ins = [&](const QString &table, const ColumnValues &v) { return q.insert(table, v) >= 0; };
    bool ok = ins(QStringLiteral("Bill"), {{"BillIndex", 1}, {"BillKind", QString()},
                                           {"BillCreateTime", today}, {"BillRecordTime", today},
                                           {"BillState", QStringLiteral("未结算")}})
              && ins(QStringLiteral("Product"), {{"ProductIndex", 1}})
              && ins(QStringLiteral("Customer"), {{"CustomerIndex", 1}, {"CustomerType", -1}})
              && ins(QStringLiteral("Account"), {{"AccountIndex", 1}})
              && ins(QStringLiteral("MoneyTable"), {{"MoneyIndex", 1}, {"MoneyCreateTime", today},
                                                    {"MoneyRecordTime", today}})
              && ins(QStringLiteral("Power"),
                     {{"PowerIndex", 1}, {"PowerName", QStringLiteral("管理员")}, {"PowerKey", QString()},
                      {"PowerEnable", 1}, {"PowerBuy", 1}, {"PowerSell", 1}, {"PowerMoney", 1},
                      {"PowerStore", 1}, {"PowerSetting", 1},
                      {"PowerRange", QStringLiteral("新增单据，修改单据，删除单据，数据总览，经营报表")}})
              && ins(QStringLiteral("Power"),
                     {{"PowerIndex", 2}, {"PowerName", QStringLiteral("财务主管")}, {"PowerKey", QString()},
                      {"PowerEnable", 1}, {"PowerBuy", 1}, {"PowerSell", 1}, {"PowerMoney", 1},
                      {"PowerStore", 1}, {"PowerSetting", 0},
                      {"PowerRange", QStringLiteral("新增单据，修改单据，删除单据，数据总览，经营报表")}})
              && ins(QStringLiteral("PowerEdit"), {{"PowerEditIndex", 1}, {"PowerEditKey", QString()}})
              && ins(QStringLiteral("PrintBigFont"), {{"BigFontValue", QString()}})
              && ins(QStringLiteral("PrintList"), {{"ListIndex", 1}, {"ListValue", QString()}})
              && ins(QStringLiteral("PrintList"), {{"ListIndex", 2}, {"ListValue", QString()}});
    const QString company[6] = {QString(), QString(), QString(), QString(),
                                QStringLiteral("否"), QStringLiteral("1")};
    for (int i = 0; ok && i < 6; ++i)
        ok = ins(QStringLiteral("Company"), {{"CompanyIndex", i + 1}, {"CompanyValue", company[i]}});

    // Default entries of the three money lists.
    const QStringList reasons = {QStringLiteral("销售收入"), QStringLiteral("采购支出"), QStringLiteral("订金"),
                                 QStringLiteral("房租水电"), QStringLiteral("员工工资"), QStringLiteral("运杂费"),
                                 QStringLiteral("其他收入"), QStringLiteral("其他支出")};
    const QStringList types = {QStringLiteral("货款"), QStringLiteral("订金"), QStringLiteral("费用"),
                               QStringLiteral("其他")};
    const QStringList tokens = {QStringLiteral("现金"), QStringLiteral("转帐支票"), QStringLiteral("银行汇款"),
                                QStringLiteral("收据"), QStringLiteral("发票")};
    const QStringList *lists[3] = {&reasons, &types, &tokens};
    for (int type = 1; ok && type <= 3; ++type)
        for (const QString &value : *lists[type - 1])
            ok = ok && ins(QStringLiteral("Parameter"), {{"ParameterType", type}, {"ParameterValue", value}});
    if (!ok)
        return q.outcome();
    if (!t.commit())
        return Outcome::fail(kMsgExecFailed);
    return Outcome::success();
}

Outcome writeMasterRows(Database &db)
{
    Query q(db);
    if (q.insert(QStringLiteral("SoftData"),
                 {{"SoftDataIndex", 1}, {"SoftDataName", QString()}, {"SoftDataPath", QString()},
                  {"SoftDataTime", toSqlDate(QDate::currentDate())},
                  {"SoftDataState", QStringLiteral("正常")}})
        < 0)
        return q.outcome();
    return Outcome::success();
}

} // namespace th::schema
