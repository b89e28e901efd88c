/*
 * Reads what a printed bill is filled with and keeps the account set's print settings.
 * loadGoodsBill fetches a bill's header, lines and partner with bound values, then evens out the
 * outstanding amount and the capitals and re-signs stock adjustments. loadMoneyBill fetches one
 * money bill. loadCompany and saveBillStyle read and write the Company rows by position, so the
 * first six rows in index order are name, phone, contact, address, the confirmation mark and the
 * style. storeCapitals and templateForStyle give the printing step the capitals text and the
 * report file for a style.
 */
#include "core/reports/billprintdata.h"

#include "core/common/numbers.h"
#include "core/db/query.h"
#include "core/goods/goodsbill.h"
#include "core/history/journal.h"

#include <cmath>

namespace th::billprint {

Outcome loadGoodsBill(Database &db, qint64 billIndex, GoodsBill &out)
{
    // Cleared first so a failed read leaves no rows of an earlier bill behind.
    out = GoodsBill{};
    Query q(db);
    out.header = q.fetch(
        QStringLiteral(
            "Select BillIndex,BillKind,BillSerial,BillCreateTime,BillUser,ABS(BillMoney) As BillMoney2,"
            "ABS(BillSum) As BillSum2,ABS(BillSum - BillMoney) As LeftMoney,BillPower,BillRemark "
            "From Bill Where (BillIndex = ?)"),
        {billIndex});
    if (!q.outcome())
        return q.outcome();
    // An index with no bill gets its own failure message, separate from a database error.
    if (out.header.isEmpty())
        return Outcome::fail(kMsgBillNotFound);
    // StoreNumber2 is the unsigned quantity that is printed; the raw StoreNumber is fetched as
    // well so that adjustments can get their sign back below.
    out.lines = q.fetch(QStringLiteral("Select StoreIndex,StoreSerial,StoreName,StoreType,StoreUnit,"
                                       "ABS(StoreNumber) As StoreNumber2,StorePrice,StoreSum,StoreRemark,"
                                       "StoreNumber "
                                       "From Store Where StoreBill = ? Order By StoreSerial,StoreIndex"),
                        {billIndex});
    if (!q.outcome())
        return q.outcome();
    // The partner is matched by the name on the bill, not by an index. Of several customers with
    // that name, the lowest index above 1 is taken; no match leaves the set empty.
    out.customer =
        q.fetch(QStringLiteral("Select * From Customer Where CustomerName = ? And CustomerIndex > 1 "
                               "Order By CustomerIndex Limit 1"),
                {out.header.value(0, QStringLiteral("BillUser"))});
    if (!q.outcome())
        return q.outcome();
    // What is still due: total and deposit have at most 4 decimals, the engine's
    // double subtraction may not (11.6 - 1.555 gives 10.045000000000002, which a
    // 2-decimal format would round up).
    const int left = out.header.columnIndex(QStringLiteral("LeftMoney"));
    // Rounding through Money to 4 decimals removes that tail, and adding 0.0 turns a negative zero
    // into a plain zero.
    out.header.rows.setCell(
        0, left, Money::fromDouble(out.header.cell(0, left).toDouble()).rounded(4).toDouble() + 0.0);
    // Spelled from the unsigned total, so an adjustment adds its own sign word below.
    out.capitals = amountInCapitals(std::fabs(out.header.value(0, QStringLiteral("BillSum2")).toDouble()));
    // A stock adjustment prints what it moved, signed: a loss is a negative
    // quantity and value, and nothing is owed on it.
    if (goods::isAdjustment(out.header.value(0, QStringLiteral("BillKind")).toString())) {
        // BillSum is read again because the header holds only its absolute value; a missing row
        // gives 0.0.
        const double sum =
            Query(db)
                .scalar(QStringLiteral("Select BillSum From Bill Where BillIndex = ?"), {billIndex}, 0.0)
                .toDouble();
        out.header.rows.setCell(0, out.header.columnIndex(QStringLiteral("BillSum2")), sum);
        // Nothing is outstanding on an adjustment, whatever the deposit.
        out.header.rows.setCell(0, left, 0.0);
        if (sum < 0)
            out.capitals = QStringLiteral("负") + out.capitals;
        const int number = out.lines.columnIndex(QStringLiteral("StoreNumber2"));
        const int signedNumber = out.lines.columnIndex(QStringLiteral("StoreNumber"));
        const int value = out.lines.columnIndex(QStringLiteral("StoreSum"));
        RowStore &lines = out.lines.rows;
        // Each line prints the signed quantity, and its value is negated when the quantity is
        // below zero: a line with StoreNumber -3 and StoreSum 30 prints -3 and -30.
        for (int i = 0; i < lines.size(); ++i) {
            const double n = lines.cell(i, signedNumber).toDouble();
            lines.setCell(i, number, n);
            if (n < 0)
                lines.setCell(i, value, -lines.cell(i, value).toDouble());
        }
    }
    return Outcome::success();
}

Outcome loadMoneyBill(Database &db, qint64 moneyIndex, RowSet &out)
{
    Query q(db);
    // MSum comes first, then every column of the row; an unknown index gives kMsgBillNotFound
    // rather than an empty success.
    out = q.fetch(QStringLiteral("Select ABS(MoneySum) As MSum,* From MoneyTable Where MoneyIndex = ?"),
                  {moneyIndex});
    if (!q.outcome())
        return q.outcome();
    if (out.isEmpty())
        return Outcome::fail(kMsgBillNotFound);
    return Outcome::success();
}

Outcome loadCompany(Database &db, Company &out)
{
    out = Company{};
    Query q(db);
    const RowSet rows =
        q.fetch(QStringLiteral("Select CompanyIndex,CompanyValue From Company Order By CompanyIndex"));
    if (!q.outcome())
        return q.outcome();
    // Rows are taken by position in index order; a set with fewer rows yields empty strings for
    // the missing positions.
    auto row = [&](int i) {
        return i < rows.size() ? rows.value(i, QStringLiteral("CompanyValue")).toString() : QString();
    };
    out.name = row(0);
    out.phone = row(1);
    out.contact = row(2);
    out.address = row(3);
    out.confirmed = row(4) == QStringLiteral("是");
    out.styleText = row(5);
    bool ok = false;
    const int style = out.styleText.trimmed().toInt(&ok);
    // The style text " 3 " gives 3; anything that is not a number from 1 to 6, such as "7" or an
    // empty text, gives 0.
    out.style = ok && style >= 1 && style <= 6 ? style : 0;
    return Outcome::success();
}

Outcome saveBillStyle(Database &db, const Company &c, int style)
{
    Transaction t(db);
    Query q(db);
    const RowSet rows =
        q.fetch(QStringLiteral("Select CompanyIndex, CompanyValue From Company Order By CompanyIndex"));
    if (!q.outcome())
        return q.outcome();
    // Position i of the Company rows is written with values[i], and names[i] is its caption in the
    // journal.
    const QString values[6] = {
        c.name, c.phone, c.contact, c.address, QStringLiteral("是"), QString::number(style)};
    const QString names[6] = {QStringLiteral("公司名称"), QStringLiteral("电话"),
                              QStringLiteral("联系人"),   QStringLiteral("地址"),
                              QStringLiteral("已设置"),   QStringLiteral("单据样式")};
    // before holds only the rows that exist, while after always holds all six.
    QJsonObject before, after;
    for (int i = 0; i < 6; ++i) {
        if (i < rows.size())
            before.insert(names[i], rows.value(i, QStringLiteral("CompanyValue")).toString());
        after.insert(names[i], values[i]);
    }
    // Missing rows are inserted after the last existing index: with rows at indexes 1 to 4, the
    // fifth and sixth go to 5 and 6.
    qint64 nextIndex = 1;
    for (int i = 0; i < 6; ++i) {
        if (i < rows.size()) {
            const qint64 index = rows.value(i, QStringLiteral("CompanyIndex")).toLongLong();
            if (q.exec(QStringLiteral("Update Company Set CompanyValue = ? Where CompanyIndex = ?"),
                       {values[i], index}) < 0)
                return q.outcome();
            nextIndex = index + 1;
        } else {
            // A set that lost its company rows gets them back rather than losing the choice.
            if (q.exec(QStringLiteral("Insert Into Company (CompanyIndex, CompanyValue) Values (?, ?)"),
                       {nextIndex, values[i]}) < 0)
                return q.outcome();
            ++nextIndex;
        }
    }
    // The journal entry is written inside the same transaction, before the commit.
    if (Outcome j = history::record(
            db, {history::kActionEdit, history::kKindSetting, 0, QStringLiteral("单据样式"), before, after});
        !j)
        return j;
    if (!t.commit())
        return Outcome::fail(kMsgExecFailed);
    return Outcome::success();
}

Outcome storeCapitals(Database &db, const QString &capitals)
{
    // The table holds one row; an empty table is left as it is.
    Query q(db);
    // With no Where clause, every row of the table takes the text.
    if (q.exec(QStringLiteral("Update PrintBigFont Set BigFontValue = ?"), {capitals}) < 0)
        return q.outcome();
    return Outcome::success();
}

QString templateForStyle(const QString &style)
{
    const QString s = style.trimmed();
    if (s == QLatin1String("1"))
        return QStringLiteral("Bill.frf");
    // Style "2" gives "Bill2.frf". The input is trimmed first, so " 5 " still names a receipt.
    if (s == QLatin1String("2") || s == QLatin1String("3") || s == QLatin1String("4"))
        return QStringLiteral("Bill%1.frf").arg(s);
    // Till receipts on a roll.
    if (s == QLatin1String("5"))
        return QStringLiteral("Receipt58.frf");
    if (s == QLatin1String("6"))
        return QStringLiteral("Receipt80.frf");
    return {};
}

} // namespace th::billprint
