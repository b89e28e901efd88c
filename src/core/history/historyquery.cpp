/*
 * Reads the History table for the journal window. list turns a Filter into one WHERE clause,
 * counts the matches for its progress, then streams the rows and replaces each stored changes text
 * with readable text from changesShown. changesShown puts each field's window title from
 * fieldTitle before its values as shown() renders them, using the account names namesOf loaded
 * once for the whole list. mayRead gates list, and actions, kinds, users and stations fill the
 * filter boxes, the last two from the values already stored.
 */
#include "core/history/historyquery.h"

#include "core/db/query.h"
#include "core/history/journal.h"
#include "core/parameters/parameterstore.h"
#include "core/partners/partnerservice.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace th::history {

namespace {

// Null and undefined show as "（空）"; numbers keep up to 15 significant digits, so 12.5 stays "12.5"
// and 3.0 shows "3"; anything else goes through its QVariant text.
QString shown(const QJsonValue &v)
{
    if (v.isNull() || v.isUndefined())
        return QStringLiteral("（空）");
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    return v.toVariant().toString();
}

// A value as the editor of its record shows it: a name for a code or a key,
// an amount without the sign the table keeps it with.
QString shown(const QString &field, const QJsonValue &v, const Names &names)
{
    // Checked before the field rules, so a flag or account that was not set reads "（空）", not "否"
    // or the deleted-account text.
    if (v.isNull() || v.isUndefined())
        return shown(v);
    static const QStringList flags = {QStringLiteral("PowerEnable"), QStringLiteral("PowerBuy"),
                                      QStringLiteral("PowerSell"),   QStringLiteral("PowerMoney"),
                                      QStringLiteral("PowerStore"),  QStringLiteral("PowerSetting")};
    // The flags are stored as integers; any nonzero value reads as yes.
    if (flags.contains(field))
        return v.toVariant().toInt() != 0 ? QStringLiteral("是") : QStringLiteral("否");
    // Every value other than kTypeSupplier reads as a customer.
    if (field == QLatin1String("CustomerType"))
        return v.toVariant().toInt() == partners::kTypeSupplier ? QStringLiteral("供应商")
                                                                : QStringLiteral("客户");
    if (field == QLatin1String("ParameterType"))
        return parameters::texts(v.toVariant().toInt()).heading;
    // The sign goes: a stored -150 shows as "150".
    if (field == QLatin1String("MoneySum"))
        return shown(QJsonValue(std::abs(v.toDouble())));
    if (field == QLatin1String("MoneyAccount")) {
        const qint64 key = v.toVariant().toLongLong();
        // A key with no name in `names` shows the placeholder, which is also what every account
        // gets when changesShown is called with its default empty Names.
        return names.accounts.value(key, QStringLiteral("（已删除的帐户）"));
    }
    return shown(v);
}

QStringList distinct(Database &db, const QString &column, Outcome &outcome)
{
    Query q(db);
    // The column goes into the SQL text rather than being bound; the callers here pass only fixed
    // column names. GROUP BY with ORDER BY yields each value once, sorted.
    const RowSet r = q.fetch(QStringLiteral("SELECT %1 FROM History GROUP BY %1 ORDER BY %1").arg(column));
    outcome = q.outcome();
    QStringList out;
    // Empty and null values are left out of the box's choices.
    for (const QVariantList &row : r.rows)
        if (!row.value(0).toString().isEmpty())
            out << row.value(0).toString();
    return out;
}

} // namespace

bool mayRead(const Session &session)
{
    return session.currentUser == kUserAdmin || session.rights.allData;
}

QString fieldTitle(const QString &field)
{
    static const QHash<QString, QString> titles = {
        {QStringLiteral("BillKind"), QStringLiteral("单据类型")},
        {QStringLiteral("BillSerial"), QStringLiteral("单据编号")},
        {QStringLiteral("BillCreateTime"), QStringLiteral("开单日期")},
        {QStringLiteral("BillRecordTime"), QStringLiteral("录入日期")},
        {QStringLiteral("BillUser"), QStringLiteral("往来单位")},
        {QStringLiteral("BillSum"), QStringLiteral("单据金额")},
        {QStringLiteral("BillMoney"), QStringLiteral("已付金额")},
        {QStringLiteral("BillRemark"), QStringLiteral("备注")},
        {QStringLiteral("BillState"), QStringLiteral("结算状态")},
        {QStringLiteral("BillPower"), QStringLiteral("业务员")},
        {QStringLiteral("StoreSerial"), QStringLiteral("货品编号")},
        {QStringLiteral("StoreClass"), QStringLiteral("货品类别")},
        {QStringLiteral("StoreName"), QStringLiteral("货品名称")},
        {QStringLiteral("StoreType"), QStringLiteral("规格")},
        {QStringLiteral("StoreUnit"), QStringLiteral("单位")},
        {QStringLiteral("StoreNumber"), QStringLiteral("数量")},
        {QStringLiteral("StorePrice"), QStringLiteral("单价")},
        {QStringLiteral("StoreSum"), QStringLiteral("金额")},
        {QStringLiteral("StoreRemark"), QStringLiteral("备注")},
        {QStringLiteral("MoneyKind"), QStringLiteral("单据类型")},
        {QStringLiteral("MoneySerial"), QStringLiteral("单据编号")},
        {QStringLiteral("MoneyCreateTime"), QStringLiteral("开单日期")},
        {QStringLiteral("MoneyUser"), QStringLiteral("往来单位")},
        {QStringLiteral("MoneyIn"), QStringLiteral("收入")},
        {QStringLiteral("MoneyOut"), QStringLiteral("支出")},
        {QStringLiteral("MoneySum"), QStringLiteral("金额")},
        {QStringLiteral("MoneyReason"), QStringLiteral("收支种类")},
        {QStringLiteral("MoneyType"), QStringLiteral("款项类别")},
        {QStringLiteral("MoneyToken"), QStringLiteral("款项凭证")},
        {QStringLiteral("MoneyRemark"), QStringLiteral("备注")},
        {QStringLiteral("MoneyPower"), QStringLiteral("经手人")},
        {QStringLiteral("MoneyAccount"), QStringLiteral("帐户")},
        {QStringLiteral("MoneyRecordTime"), QStringLiteral("录入日期")},
        {QStringLiteral("CustomerType"), QStringLiteral("类型")},
        {QStringLiteral("CustomerName"), QStringLiteral("名称")},
        {QStringLiteral("CustomerRegion"), QStringLiteral("省份地区")},
        {QStringLiteral("CustomerContact"), QStringLiteral("联系人")},
        {QStringLiteral("CustomerHandPhone"), QStringLiteral("手机号码")},
        {QStringLiteral("CustomerPhone"), QStringLiteral("电话号码")},
        {QStringLiteral("CustomerFax"), QStringLiteral("传真号码")},
        {QStringLiteral("CustomerEmail"), QStringLiteral("电子邮箱")},
        {QStringLiteral("CustomerAddress"), QStringLiteral("联系地址")},
        {QStringLiteral("CustomerRemark"), QStringLiteral("备注信息")},
        {QStringLiteral("CustomerOwe"), QStringLiteral("起初欠款")},
        {QStringLiteral("CustomerPower"), QStringLiteral("录入用户")},
        {QStringLiteral("ProductSerial"), QStringLiteral("货品编号")},
        {QStringLiteral("ProductClass"), QStringLiteral("货品类别")},
        {QStringLiteral("ProductName"), QStringLiteral("货品名称")},
        {QStringLiteral("ProductType"), QStringLiteral("货品规格")},
        {QStringLiteral("ProductUnit"), QStringLiteral("货品单位")},
        {QStringLiteral("ProductPriceIn"), QStringLiteral("进货单价")},
        {QStringLiteral("ProductPriceOut"), QStringLiteral("出货单价")},
        {QStringLiteral("ProductOriginal"), QStringLiteral("期初库存")},
        {QStringLiteral("ProductWarnNum"), QStringLiteral("报警数量")},
        {QStringLiteral("ProductPicture"), QStringLiteral("产品图片")},
        {QStringLiteral("ProductRemark"), QStringLiteral("货品信息")},
        {QStringLiteral("ProductBarcode"), QStringLiteral("条码")},
        {QStringLiteral("AccountName"), QStringLiteral("帐户名称")},
        {QStringLiteral("AccountBase"), QStringLiteral("起初金额")},
        {QStringLiteral("AccountPower"), QStringLiteral("录入用户")},
        {QStringLiteral("PriceValue"), QStringLiteral("特价")},
        {QStringLiteral("ParameterType"), QStringLiteral("参数类别")},
        {QStringLiteral("ParameterValue"), QStringLiteral("参数值")},
        {QStringLiteral("PowerName"), QStringLiteral("用户名称")},
        {QStringLiteral("PowerKey"), QStringLiteral("用户密码")},
        {QStringLiteral("PowerEnable"), QStringLiteral("用户已启用")},
        {QStringLiteral("PowerBuy"), QStringLiteral("采购管理")},
        {QStringLiteral("PowerSell"), QStringLiteral("销售管理")},
        {QStringLiteral("PowerMoney"), QStringLiteral("财务管理")},
        {QStringLiteral("PowerStore"), QStringLiteral("仓库管理")},
        {QStringLiteral("PowerSetting"), QStringLiteral("软件设置及数据维护")},
        {QStringLiteral("PowerRange"), QStringLiteral("权限设置")},
        {QStringLiteral("PowerEditKey"), QStringLiteral("数据修改密码")},
        {QStringLiteral("LineCounted"), QStringLiteral("实盘数量")},
    };
    // A field without a title is shown under its own name.
    return titles.value(field, field);
}

QString changesShown(const QString &stored, const Names &names)
{
    // Text that is not a JSON object gives an empty object, and so an empty result.
    const QJsonObject changes = QJsonDocument::fromJson(stored.toUtf8()).object();
    QStringList parts;
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        // Record keys stay in the entry for the program; a person reads numbers and
        // names. A money bill's income, spending and kind of partner are its kind
        // and amount again.
        static const QStringList links = {QStringLiteral("StoreBill"),     QStringLiteral("MoneyBill"),
                                          QStringLiteral("PriceCustomer"), QStringLiteral("PriceProduct"),
                                          QStringLiteral("MoneyIn"),       QStringLiteral("MoneyOut"),
                                          QStringLiteral("MoneyNature")};
        // Every key ending in "Index" is skipped, BillIndex as much as any other.
        if (it.key().endsWith(QLatin1String("Index")) || links.contains(it.key()))
            continue;
        const QJsonArray pair = it.value().toArray();
        // at() past the end of a shorter array gives an undefined value, which the branches below
        // treat as missing.
        const QJsonValue older = pair.at(0), newer = pair.at(1);
        const QString field = fieldTitle(it.key());
        auto value = [&](const QJsonValue &v) { return shown(it.key(), v, names); };
        // The branches go in order: no old value shows only the new one, no new value marks a
        // removal, otherwise old → new. A value that is not an array gives an empty pair and is
        // shown as it stands.
        if (!pair.isEmpty() && (older.isNull() || older.isUndefined()))
            parts << QStringLiteral("%1：%2").arg(field, value(newer));
        else if (!pair.isEmpty() && (newer.isNull() || newer.isUndefined()))
            parts << QStringLiteral("%1：%2 → （删除）").arg(field, value(older));
        else if (!pair.isEmpty())
            parts << QStringLiteral("%1：%2 → %3").arg(field, value(older), value(newer));
        else
            parts << QStringLiteral("%1：%2").arg(field, value(it.value()));
    }
    // Parts join with the full-width semicolon, in the object's key order.
    return parts.join(QStringLiteral("；"));
}

Names namesOf(Database &db, Outcome &outcome)
{
    Names n;
    Query q(db);
    // On a failed read the names come back empty with the failure in `outcome`, and list stops
    // there.
    if (!q.open(QStringLiteral("SELECT AccountIndex, AccountName FROM Account"))) {
        outcome = q.outcome();
        return n;
    }
    while (q.next())
        n.accounts.insert(q.integer(QStringLiteral("AccountIndex")), q.text(QStringLiteral("AccountName")));
    outcome = Outcome::success();
    return n;
}

RowSet list(Database &db, const Session &session, const Filter &f, Outcome &outcome,
            const ProgressFn &progress)
{
    // Set first, so every early return below leaves either success or the reason it stopped.
    outcome = Outcome::success();
    if (!mayRead(session)) {
        outcome = Outcome::fail(kMsgNoRight);
        return {};
    }
    // The always-true start lets every condition below be added with " AND ".
    QString where = QStringLiteral(" WHERE 1 = 1");
    Binds binds;
    if (f.from.isValid()) {
        where += QStringLiteral(" AND HistoryTime >= ?");
        binds << toSqlDate(f.from);
    }
    if (f.to.isValid()) {
        where += QStringLiteral(" AND HistoryTime < ?");
        // Both days count: the end compares below the start of the next day, so a `to` of the 5th
        // matches any time on the 5th.
        binds << toSqlDate(f.to.addDays(1));
    }
    const std::pair<QString, QString> exact[] = {{QStringLiteral("HistoryUser"), f.user},
                                                 {QStringLiteral("HistoryStation"), f.station},
                                                 {QStringLiteral("HistoryAction"), f.action},
                                                 {QStringLiteral("HistoryKind"), f.kind}};
    for (const auto &[column, value] : exact) {
        // With a record key, the kind is bound in the key clause below instead of here.
        if (value.isEmpty() || (f.key > 0 && column == QLatin1String("HistoryKind")))
            continue;
        where += QStringLiteral(" AND %1 = ?").arg(column);
        binds << value;
    }
    if (f.key > 0) {
        // One record's story; a goods bill's holds its lines, a count's its counted quantities.
        where += QStringLiteral(" AND HistoryKey = ? AND HistoryKind IN (?, ?)");
        // A bill's story also takes its line entries and a count's its counted lines; for every
        // other kind the same kind is bound twice.
        binds << f.key << f.kind
              << (f.kind == kKindBill    ? kKindBillLine
                  : f.kind == kKindCount ? kKindCountLine
                                         : f.kind);
    }
    if (!f.text.isEmpty()) {
        where += QStringLiteral(" AND ") + db.dialect().contains(QStringLiteral("HistoryLabel"));
        binds << f.text;
    }
    // Names are loaded before the entries are read; a failure here ends the list with that
    // outcome.
    const Names names = namesOf(db, outcome);
    if (!outcome)
        return {};
    Query q(db);
    // The count uses the same clause and binds as the read, so the percentages below match the
    // rows streamed.
    const qint64 total =
        q.scalar(QStringLiteral("SELECT count(*) FROM History") + where, binds, 0).toLongLong();
    if (!q.outcome()) {
        outcome = q.outcome();
        return {};
    }
    // Streaming reads rows one by one instead of holding them all in the query.
    q.setStreaming(true);
    if (!q.open(QStringLiteral("SELECT HistorySeq, HistoryTime, HistoryUser, HistoryStation, HistoryOrigin, "
                               "HistoryAction, HistoryKind, HistoryLabel, HistoryChanges, HistoryKey "
                               "FROM History") +
                    where + QStringLiteral(" ORDER BY HistorySeq"),
                binds)) {
        outcome = q.outcome();
        return {};
    }
    RowSet out;
    out.columns = QStringList{QStringLiteral("HistorySeq"),     QStringLiteral("HistoryTime"),
                              QStringLiteral("HistoryUser"),    QStringLiteral("HistoryStation"),
                              QStringLiteral("HistoryOrigin"),  QStringLiteral("HistoryAction"),
                              QStringLiteral("HistoryKind"),    QStringLiteral("HistoryLabel"),
                              QStringLiteral("HistoryChanges"), QStringLiteral("HistoryKey")};
    out.rows.reserve(total);
    QSqlQuery &raw = q.raw();
    int lastPercent = -1;
    while (raw.next()) {
        QVariantList row;
        row.reserve(10);
        for (int i = 0; i < 10; ++i)
            row << (i == 8 ? QVariant(changesShown(raw.value(i).toString(), names)) : raw.value(i));
        out.rows << row;
        // 250 of 1000 rows gives 25; reporting only when the percent changes keeps it to at most
        // 101 calls, and an empty count reports 100.
        const int percent = total > 0 ? int(out.rows.size() * 100 / total) : 100;
        if (percent != lastPercent) {
            lastPercent = percent;
            // Cancelling drops the rows read so far and returns an empty set with kMsgCancelled.
            if (!reportProgress(progress, percent)) {
                outcome = Outcome::fail(kMsgCancelled);
                return {};
            }
        }
    }
    // An error in the middle of the stream is only seen once next() stops, and the rows already
    // read are dropped.
    if (raw.lastError().isValid()) {
        outcome = Outcome::fail(kMsgOpenFailed, {}, raw.lastError().text());
        return {};
    }
    return out;
}

QStringList actions()
{
    // In the order the action box offers them.
    return {kActionAdd,     kActionEdit,   kActionDelete, kActionSettle, kActionRecover, kActionPurge,
            kActionRestore, kActionBackup, kActionUpload, kActionImport, kActionCut};
}

QStringList kinds()
{
    // In the order the kind box offers them.
    return {kKindBill,    kKindBillLine, kKindMoney,     kKindPartner,  kKindProduct,
            kKindAccount, kKindPrice,    kKindParameter, kKindUser,     kKindSetting,
            kKindSet,     kKindJournal,  kKindCount,     kKindCountLine};
}

QStringList users(Database &db, Outcome &outcome)
{
    // Everyone who has written an entry, sorted, empty names left out.
    return distinct(db, QStringLiteral("HistoryUser"), outcome);
}

QStringList stations(Database &db, Outcome &outcome)
{
    return distinct(db, QStringLiteral("HistoryStation"), outcome);
}

} // namespace th::history
