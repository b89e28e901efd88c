/*
 * Loads each card page from the database and supplies the figures behind it. loadPage picks one
 * builder per page kind. Each builder writes SQL text together with a Binds list whose order must
 * follow the placeholders in that text, and opens it through Query. It turns each row into a Card
 * with three caption/value pairs, a corner text and a driving amount; colour() derives the blue
 * flag and icon from that amount, and finishPaging() fills in the count, page count and paging
 * text. partnerFigures and accountFigures give the same card figures for every partner or account
 * as a RowSet, and findGoodsBill/findMoneyBill confirm that a bill's row is still stored.
 */
#include "core/cards/cardservice.h"

#include "core/common/numbers.h"
#include "core/db/collation.h"
#include "core/db/query.h"
#include "core/goods/goodsbill.h"
#include "core/partners/partnerwords.h"

#include <QHash>
#include <cmath>

namespace th::cards {

namespace {

using goods::kKindBuy;
using goods::kKindBuyReturn;
using goods::kKindSale;
using goods::kKindSaleReturn;

// Unit suffix appended to every amount shown on a card or in the account total.
const QString kYuan = QStringLiteral(" 元");

// A direction of 1 gives DESC; any other value, 0 or out of range, falls back to ASC.
QString direction(int d)
{
    return d == 1 ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
}

// `dated`: the page is narrowed to a day or a month. Its rows are then found
// through the date index and sorted; ordering by "key + 0" keeps the engine from
// walking every row in key order instead.
QString orderBy(const QStringList &fields, const QString &key, const PageOptions &o, bool dated = false)
{
    // The sort field index is clamped into the list. With three fields, sortField 5 picks the
    // third and -1 picks the first, so a stale setting still yields valid SQL.
    const QString field = fields.value(qBound(0, o.sortField, int(fields.size()) - 1));
    const QString dir = direction(o.sortDirection);
    // Example: fields {A,B,C}, key A, sortField 2, direction 1 gives " ORDER BY C DESC, A DESC".
    // When dated, the tail is "A + 0 DESC", and sortField 0 gives just " ORDER BY A + 0 DESC".
    const QString keyTerm = dated ? key + QStringLiteral(" + 0") : key;
    // The key breaks ties so that paging sees a stable order.
    QString sql = QStringLiteral(" ORDER BY ") + (field == key ? keyTerm : field) + dir;
    if (field != key)
        sql += QStringLiteral(", ") + keyTerm + dir;
    return sql;
}

// Comma-separated placeholders for an IN list: marks(3) gives "?,?,?", and marks(0) gives an empty
// string.
QString marks(int n)
{
    QStringList m;
    for (int i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return m.join(QLatin1Char(','));
}

// Date range [from, toExclusive) for the day or month filters of the bill pages.
void dateRange(const PageOptions &o, QString &sql, Binds &binds, const QString &column)
{
    // With the day filter, from and to are both the working date, so the range is that one day.
    // Any dateFilter other than 1 takes this path.
    QDate from = o.workingDate;
    QDate to = o.workingDate;
    // For the month filter the range runs from the month's first day up to the first day of the
    // next month, because `to` is the last day and one day is added below.
    if (o.dateFilter == 1) {
        from = monthStart(o.workingDate);
        to = monthEnd(o.workingDate);
    }
    // The column name appears twice through %1. The two date binds are appended to `binds` in the
    // same order as these two placeholders, after any binds already present.
    sql += QStringLiteral(" AND %1 >= ? AND %1 < ?").arg(column);
    binds << toSqlDate(from) << toSqlDate(to.addDays(1));
}

// Grouped sums keyed by their first column, for the keys shown on the page.
// Name and scaled sum (Dialect::sumScaled) per row, the sum rounded to `decimals`.
bool groupedSums(Database &db, const QString &sql, const Binds &binds, const QString &failMessage,
                 int decimals, QHash<QString, Money> &out, Outcome &outcome)
{
    // Each row's key becomes a hash key. GROUP BY makes the keys unique, so insert never
    // overwrites. On failure the query's outcome is handed back and `out` may be left partly
    // filled.
    Query q(db);
    if (!q.open(sql, binds, failMessage)) {
        outcome = q.outcome();
        return false;
    }
    while (q.next())
        out.insert(q.raw().value(0).toString(), Dialect::fromScaled(q.raw().value(1)).rounded(decimals));
    return true;
}

struct Paging {
    int first = 0;
    int last = 0; // exclusive
};

// Example: pageSize 15, pageIndex 2 gives rows [30, 45). A pageSize below 1 is treated as 1, and a
// negative pageIndex as 0.
Paging slice(const PageOptions &o)
{
    const int size = qMax(1, o.pageSize);
    const int first = qMax(0, o.pageIndex) * size;
    return {first, first + size};
}

// Opens the current page's rows of `from` ("FROM ... WHERE ...") in `order`, each
// with the count of all the rows of `from` as its last column (computed once);
// `q` is left on those rows. See countAlone() for a page past the last row.
bool openPage(Query &q, const QString &columns, const QString &from, const QString &order, const Binds &binds,
              const PageOptions &o, const QString &failMessage, Outcome &outcome)
{
    const Paging p = slice(o);
    Binds b = binds;
    // `binds` is added twice on purpose. The first copy serves the count subquery, which comes
    // first in the SQL text, and the second serves the outer FROM. LIMIT and OFFSET follow last.
    b << binds << (p.last - p.first) << p.first;
    if (!q.open(QStringLiteral("SELECT ") + columns + QStringLiteral(", (SELECT count(*) ") + from +
                    QStringLiteral(") ") + from + order + QStringLiteral(" LIMIT ? OFFSET ?"),
                b, failMessage)) {
        outcome = q.outcome();
        return false;
    }
    return true;
}

// The count of the rows of `from` when the page had none to carry it.
bool countAlone(Database &db, const QString &from, const Binds &binds, const QString &failMessage, int &total,
                Outcome &outcome)
{
    Query q(db);
    // If the query yields nothing, the QVariant() default makes the total 0. Failure is read from
    // the query's outcome, not from the returned value.
    const QVariant n = q.scalar(QStringLiteral("SELECT count(*) ") + from, binds, QVariant(), failMessage);
    if (!q.outcome().ok) {
        outcome = q.outcome();
        return false;
    }
    total = n.toInt();
    return true;
}

// When the total is 0, previousEnabled and nextEnabled keep their defaults of false. pageCount()
// still reports one page, so the text reads page 1/1.
void finishPaging(PageResult &r, int total, const PageOptions &o)
{
    r.total = total;
    r.pages = pageCount(r.total, o.pageSize);
    r.pagingText = pagingText(r.total, o.pageIndex, r.pages);
    // Example: 31 rows, size 15, pageIndex 2 gives 3 pages, next disabled and previous enabled.
    if (r.total > 0) {
        r.nextEnabled = o.pageIndex + 1 < r.pages;
        r.previousEnabled = o.pageIndex > 0;
    }
}

void setCaptions(Card &c, const QString &first, const QString &second, const QString &third)
{
    c.captions[0] = first;
    c.captions[1] = second;
    c.captions[2] = third;
}

// Call this only after c.amount is set: both the blue flag and the icon are derived from it.
void colour(Card &c, PageKind kind)
{
    c.blue = isBlue(kind, c.amount);
    c.icon = iconFile(kind, c.amount);
}

// ---- customers and suppliers --------------------------------------------------

// A partner's figure as shown: suppliers' with the sign reversed.
Money signedFor(bool customers, const Money &value)
{
    // Example: a supplier whose stored goods total is 500 shows -500, so supplier figures use the
    // opposite sign to customer figures throughout.
    return customers ? value : -value;
}

// Goods totals and money paid per partner up to `day` (unsigned as stored), for
// every partner.
bool partnerSums(Database &db, bool customers, const QDate &day, QHash<QString, Money> &goods,
                 QHash<QString, Money> &paid, Outcome &outcome)
{
    // The goods total covers sales and sales returns for customers, or purchases and purchase
    // returns for suppliers. The cut-off is the start of the next day, so bills created on `day`
    // itself count.
    const Binds gb{customers ? kKindSale : kKindBuy, customers ? kKindSaleReturn : kKindBuyReturn,
                   toSqlDate(day.addDays(1))};
    if (!groupedSums(
            db,
            QStringLiteral("SELECT BillUser, %1 FROM Bill WHERE (BillKind = ? OR "
                           "BillKind = ?) AND BillCreateTime < ? GROUP BY BillUser")
                .arg(db.dialect().sumScaled(QStringLiteral("BillSum"))),
            gb, customers ? QStringLiteral("统计客户货款时出错") : QStringLiteral("统计供应商货款时出错"), 2,
            goods, outcome))
        return false;
    // MoneyNature 1 marks customer money and 0 supplier money, matching the CustomerType values
    // used for the two sides.
    const Binds mb{customers ? 1 : 0, toSqlDate(day.addDays(1))};
    // The second pass runs only if the goods pass succeeded. On any failure `outcome` is set; on
    // success it is left as the caller had it.
    return groupedSums(
        db,
        QStringLiteral("SELECT MoneyUser, %1 FROM MoneyTable WHERE MoneyNature "
                       "= ? AND MoneyCreateTime < ? GROUP BY MoneyUser")
            .arg(db.dialect().sumScaled(QStringLiteral("MoneySum"))),
        mb, customers ? QStringLiteral("统计客户付款时出错") : QStringLiteral("统计供应商付款时出错"), 2,
        paid, outcome);
}

// One statement gives the page: the page's partners, each with the count of
// all of them and its goods total and money paid up to the day, read per name
// from the indexes on partner, kind (nature) and date. (Joining the page to
// the count instead makes the engine write the page to a table first.)
PageResult partnerPage(Database &db, const Session &s, PageKind kind, const PageOptions &o)
{
    PageResult r;
    const bool customers = kind == PageKind::Customers;
    const Dialect &d = db.dialect();
    const QString order =
        orderBy({QStringLiteral("CustomerIndex"), orderByName(d, QStringLiteral("CustomerName")),
                 orderByName(d, QStringLiteral("CustomerRegion"))},
                QStringLiteral("CustomerIndex"), o);
    // Index values 0 and 1 are excluded from every partner query here. CustomerType 1 means
    // customers and 0 suppliers.
    const QString from = QStringLiteral("FROM Customer WHERE (CustomerIndex > 1) AND (CustomerType = ?)");
    const Paging p = slice(o);
    const QString day = toSqlDate(o.workingDate.addDays(1));
    // Binds are appended in placeholder order: the side, the filter's own values, then LIMIT and
    // OFFSET for the page CTE. The count, bill and money placeholders follow further down.
    Binds binds{customers ? 1 : 0};
    QString sql = QStringLiteral("WITH page AS (SELECT CustomerIndex, CustomerName, CustomerRegion, "
                                 "CustomerOwe ") +
                  from + s.customerFilter.sql(binds) + order + QStringLiteral(" LIMIT ? OFFSET ?) ");
    binds << (p.last - p.first) << p.first;
    // The count of all the side's partners rides on every row of the page.
    Binds countBinds{customers ? 1 : 0};
    // The count needs its own copy of the side and filter binds, because its placeholders sit in
    // the outer SELECT after the CTE's LIMIT and OFFSET.
    const QString counted = from + s.customerFilter.sql(countBinds);
    binds << countBinds;
    sql +=
        QStringLiteral("SELECT (SELECT count(*) ") + counted +
        QStringLiteral("), CustomerIndex, CustomerName, CustomerRegion, CustomerOwe, (SELECT %1 FROM Bill "
                       "WHERE BillUser = CustomerName AND BillKind IN (?,?) AND BillCreateTime < ?), (SELECT "
                       "%2 FROM MoneyTable WHERE MoneyUser = CustomerName AND MoneyNature = ? AND "
                       "MoneyCreateTime < ?) FROM page")
            .arg(d.sumScaled(QStringLiteral("BillSum")), d.sumScaled(QStringLiteral("MoneySum")));
    // These five values feed the bill subquery's two kinds and date and the money subquery's
    // nature and date, in that order.
    binds << (customers ? kKindSale : kKindBuy) << (customers ? kKindSaleReturn : kKindBuyReturn) << day
          << (customers ? 1 : 0) << day;
    // The same ORDER BY is applied to the outer select; the order used inside the CTE does not
    // carry over to the rows read from `page`.
    sql += order;
    Query q(db);
    if (!q.open(sql, binds, refreshMessage(kind))) {
        r.outcome = q.outcome();
        return r;
    }
    int total = 0;
    while (q.next()) {
        const QSqlQuery &row = q.raw();
        // Every row carries the same count, so the last one read is enough.
        total = row.value(0).toInt();
        const QString name = row.value(2).toString();
        const Money g = signedFor(customers, Dialect::fromScaled(row.value(5)).rounded(2));
        const Money m = signedFor(customers, Dialect::fromScaled(row.value(6)).rounded(2));
        // Debt is the opening debt plus goods minus money paid. Example: opening 100, goods 500,
        // paid 300 gives 300. For a supplier, goods and paid arrive already sign-reversed.
        const Money debt = Money::fromDouble(row.value(4).toDouble()) + g - m;
        Card c;
        c.key = row.value(1).toLongLong();
        c.corner = row.value(3).toString();
        setCaptions(c, QStringLiteral("名称："), QStringLiteral("货款："), QStringLiteral("欠款："));
        c.values[0] = cutToBytes(name);
        c.values[1] = amountText(g) + kYuan;
        c.values[2] = amountText(debt) + kYuan;
        // The goods figure, not the debt, drives the card's colour and icon.
        c.amount = g.toDouble();
        colour(c, kind);
        r.cards << c;
    }
    // A page past the last partner has no row to carry the count.
    if (r.cards.isEmpty() && !countAlone(db, counted, countBinds, refreshMessage(kind), total, r.outcome))
        return r;
    finishPaging(r, total, o);
    return r;
}

// ---- accounts -------------------------------------------------------------------

struct AccountRow {
    qint64 key;
    QString name;
    Money balance; // opening amount + money up to the day
    Money month;   // money of the day's month
};

// Every account the filters let through, in key order, with its card figures.
// Each account's two sums are read from the money index on account and date
// (a range per account); one grouped pass over every money row up to the day
// costs both engines more.
bool accountRows(Database &db, const Session &s, const QDate &day, QVector<AccountRow> &rows,
                 Outcome &outcome)
{
    // This subquery prefix is used twice: once closed with the up-to-day condition and once with
    // the month's range. Each use gets its own copy of the money filter's binds.
    const QString sum = QStringLiteral("(SELECT %1 FROM MoneyTable WHERE MoneyAccount = "
                                       "Account.AccountIndex AND ")
                            .arg(db.dialect().sumScaled(QStringLiteral("MoneySum")));
    // Binds follow the placeholder order: the day cut-off, the first filter copy, the month start
    // and the next month's start, the second filter copy, then the account filter.
    Binds binds{toSqlDate(day.addDays(1))};
    QString sql = QStringLiteral("SELECT AccountIndex, AccountName, AccountBase, ") + sum +
                  QStringLiteral("MoneyCreateTime < ?") + s.moneyFilter.sql(binds) + QStringLiteral("), ");
    binds << toSqlDate(monthStart(day)) << toSqlDate(monthEnd(day).addDays(1));
    sql += sum + QStringLiteral("MoneyCreateTime >= ? AND MoneyCreateTime < ?") + s.moneyFilter.sql(binds) +
           QStringLiteral(") FROM Account WHERE (AccountIndex > 1)");
    sql += s.accountFilter.sql(binds);
    sql += QStringLiteral(" ORDER BY AccountIndex");
    Query q(db);
    if (!q.open(sql, binds, refreshMessage(PageKind::Accounts))) {
        outcome = q.outcome();
        return false;
    }
    while (q.next())
        rows.append({q.raw().value(0).toLongLong(), q.raw().value(1).toString(),
                     Money::fromDouble(q.raw().value(2).toDouble()) +
                         Dialect::fromScaled(q.raw().value(3)).rounded(2),
                     Dialect::fromScaled(q.raw().value(4)).rounded(2)});
    return true;
}

PageResult accountPage(Database &db, const Session &s, const PageOptions &o)
{
    PageResult r;
    QVector<AccountRow> rows;
    // All accounts are read, not just one page's worth, because the grand total shown in the
    // paging text covers every account.
    if (!accountRows(db, s, o.workingDate, rows, r.outcome))
        return r;
    // The paging text set here is replaced just below by the total, so the account page never
    // shows the record count text.
    finishPaging(r, int(rows.size()), o);
    if (rows.isEmpty()) {
        // With no accounts there are no cards, and both the total text and accountTotal show zero.
        r.pagingText = QStringLiteral("合计：0 元");
        return r;
    }
    const Paging p = slice(o);
    Money total;
    // Every row adds to the total, but only rows with first <= i < last become cards.
    for (int i = 0; i < rows.size(); ++i) {
        total += rows[i].balance;
        if (i < p.first || i >= p.last)
            continue;
        Card c;
        c.key = rows[i].key;
        setCaptions(c, QStringLiteral("名称："), QStringLiteral("金额："), QStringLiteral("当月："));
        c.values[0] = rows[i].name;
        c.values[1] = amountText(rows[i].balance) + kYuan;
        c.values[2] = amountText(rows[i].month) + kYuan;
        c.amount = rows[i].balance.toDouble();
        colour(c, PageKind::Accounts);
        r.cards << c;
    }
    // Adding 0.0 turns a negative zero into plain zero, so an empty sum never shows as -0.
    r.accountTotal = total.toDouble() + 0.0;
    r.pagingText = QStringLiteral("合计：") + amountText(total) + kYuan;
    return r;
}

// ---- store ----------------------------------------------------------------------

// One statement gives the page: its products, each with its stock up to the day
// (its lines' bills looked up by key; grouped over the page's products at once,
// the server hashes every bill up to the working date to join a few thousand
// lines), and the count of all the products the search lets through.
PageResult storePage(Database &db, const PageOptions &o, const products::ProductSearch &search)
{
    PageResult r;
    const SqlCondition cond = search.condition(db.dialect());
    const QString from = QStringLiteral("FROM Product WHERE (ProductIndex > 1)") + cond.sql;
    const QString order =
        orderBy({QStringLiteral("ProductSerial"), orderByName(db.dialect(), QStringLiteral("ProductClass")),
                 orderByName(db.dialect(), QStringLiteral("ProductName"))},
                QStringLiteral("ProductIndex"), o);
    const Paging p = slice(o);
    Binds binds = cond.binds;
    // Binds in placeholder order: the search's values for the CTE's FROM, LIMIT and OFFSET, the
    // stock cut-off date, then the search's values again for the count subquery.
    binds << (p.last - p.first) << p.first << toSqlDate(o.workingDate.addDays(1)) << cond.binds;
    Query q(db);
    if (!q.open(
            QStringLiteral("WITH page AS (SELECT ProductIndex, ProductSerial, ProductClass, ProductName, "
                           "ProductType, ProductOriginal ") +
                from + order +
                QStringLiteral(" LIMIT ? OFFSET ?) SELECT ProductIndex, ProductClass, ProductName, "
                               "ProductType, ProductOriginal, (SELECT Round(Sum(StoreNumber),3) FROM Store "
                               "JOIN Bill ON Bill.BillIndex = Store.StoreBill WHERE Store.StoreSerial = "
                               "page.ProductSerial AND Bill.BillCreateTime < ?), (SELECT count(*) ") +
                from + QStringLiteral(") FROM page") + order,
            binds, refreshMessage(PageKind::Stock))) {
        r.outcome = q.outcome();
        return r;
    }
    int n = 0;
    while (q.next()) {
        const QSqlQuery &row = q.raw();
        Card c;
        c.key = row.value(0).toLongLong();
        setCaptions(c, QStringLiteral("类别："), QStringLiteral("名称："), QStringLiteral("型号："));
        c.values[0] = row.value(1).toString();
        c.values[1] = row.value(2).toString();
        c.values[2] = row.value(3).toString();
        // Columns read: 0 key, 1 class, 2 name, 3 type, 4 ProductOriginal, 5 stock movement up to
        // the day, 6 count. The driving amount is the original quantity plus that movement.
        c.amount = row.value(4).toDouble() + row.value(5).toDouble() + 0.0;
        c.corner = amountText(c.amount);
        colour(c, PageKind::Stock);
        // The count of all matching products is repeated on every row, so keeping the last one is
        // enough.
        n = row.value(6).toInt();
        r.cards << c;
    }
    if (r.cards.isEmpty() && !countAlone(db, from, cond.binds, refreshMessage(PageKind::Stock), n, r.outcome))
        return r;
    finishPaging(r, n, o);
    return r;
}

// ---- goods bills and money bills ------------------------------------------------

PageResult goodsBillPage(Database &db, const Session &s, const PageOptions &o)
{
    PageResult r;
    // The side's bills and the stock adjustments, which belong to no side and
    // are listed with either, as in the goods-bill report.
    const QStringList kinds =
        goods::sideKinds(o.partnerType == 1 ? goods::Side::Customer : goods::Side::Supplier) +
        goods::adjustmentKinds();
    Binds binds;
    for (const QString &k : kinds)
        binds << k;
    QString sql = QStringLiteral("FROM Bill WHERE (BillIndex > 1) AND (BillKind || '' IN (%1))")
                      .arg(marks(int(kinds.size())));
    // (The kind is compared as an expression: half the bills share a kind, so its
    // index is a poor way in; the date index is the good one.)
    dateRange(o, sql, binds, QStringLiteral("BillCreateTime"));
    if (o.stateFilter == 1 || o.stateFilter == 2) {
        sql += QStringLiteral(" AND (BillState = ?)");
        // stateFilter 1 keeps unsettled bills and 2 settled ones; 0 or any other value adds no
        // state condition.
        binds << (o.stateFilter == 1 ? QStringLiteral("未结算") : QStringLiteral("已结算"));
    }
    // The session's bill filter is appended last, after the date and state binds, so its values
    // follow theirs.
    sql += s.billFilter.sql(binds);
    const QString order = orderBy({QStringLiteral("BillIndex"), QStringLiteral("BillSerial"),
                                   orderByName(db.dialect(), QStringLiteral("BillUser")),
                                   orderByName(db.dialect(), QStringLiteral("BillKind"))},
                                  QStringLiteral("BillIndex"), o, true);
    Query q(db);
    int n = 0;
    if (!openPage(q, QStringLiteral("BillIndex, BillKind, BillUser, BillSum, BillMoney"), sql, order, binds,
                  o, refreshMessage(PageKind::GoodsBills), r.outcome))
        return r;
    while (q.next()) {
        // Columns: 0 key, 1 kind, 2 partner, 3 BillSum, 4 BillMoney, then the count of all bills
        // added by openPage() at 5.
        n = q.raw().value(5).toInt();
        Card c;
        c.key = q.raw().value(0).toLongLong();
        const QString kind = q.raw().value(1).toString();
        // An adjustment names no partner: its card says what kind of bill it is.
        const bool adjustment = goods::isAdjustment(kind);
        setCaptions(c, adjustment ? QStringLiteral("类型：") : partnerWordOfKind(kind) + QStringLiteral("："),
                    QStringLiteral("金额："), QStringLiteral("订金："));
        c.values[0] = cutToBytes(adjustment ? kind : q.raw().value(2).toString());
        c.amount = q.raw().value(3).toDouble();
        // An adjustment's value keeps its sign (a loss is negative).
        c.values[1] = amountText(adjustment ? c.amount : std::fabs(c.amount)) + kYuan;
        c.values[2] = amountText(std::fabs(q.raw().value(4).toDouble())) + kYuan;
        // A write-off's corner depends on its sign: a negative amount reads as a loss bill, and
        // zero or above as a surplus bill. Other kinds show their last three characters.
        c.corner = kind == goods::kKindWriteOff
                       ? (c.amount < 0 ? QStringLiteral("报损单") : QStringLiteral("报溢单"))
                       : kindTail(kind);
        colour(c, PageKind::GoodsBills);
        r.cards << c;
    }
    // The count query reuses the same FROM text and binds that the page used.
    if (r.cards.isEmpty() && !countAlone(db, sql, binds, refreshMessage(PageKind::GoodsBills), n, r.outcome))
        return r;
    finishPaging(r, n, o);
    return r;
}

PageResult moneyBillPage(Database &db, const Session &s, const PageOptions &o)
{
    PageResult r;
    Binds binds;
    QString sql = QStringLiteral("FROM MoneyTable WHERE (MoneyIndex > 1)");
    // Nature filter items: all, customer (1), supplier (0), finance (2).
    static const int natures[] = {-1, 1, 0, 2};
    // Example: stateFilter 2 gives nature 0 (supplier money). Out-of-range values are clamped, so
    // 7 behaves like 3 (nature 2) and -1 like 0 (no condition).
    const int nature = natures[qBound(0, o.stateFilter, 3)];
    if (nature >= 0) {
        // An expression, so that the date index (not the nature's) finds the rows.
        sql += QStringLiteral(" AND (MoneyNature + 0 = ?)");
        binds << nature;
    }
    dateRange(o, sql, binds, QStringLiteral("MoneyCreateTime"));
    sql += s.moneyFilter.sql(binds);
    const QString order = orderBy({QStringLiteral("MoneyIndex"), QStringLiteral("MoneySerial"),
                                   orderByName(db.dialect(), QStringLiteral("MoneyUser")),
                                   orderByName(db.dialect(), QStringLiteral("MoneyKind"))},
                                  QStringLiteral("MoneyIndex"), o, true);
    Query q(db);
    int n = 0;
    if (!openPage(
            q,
            QStringLiteral("MoneyIndex, MoneyKind, MoneyUser, MoneyType, MoneyToken, MoneySum, MoneyNature"),
            sql, order, binds, o, refreshMessage(PageKind::MoneyBills), r.outcome))
        return r;
    while (q.next()) {
        // Columns: 0 key, 1 kind, 2 partner, 3 type, 4 token, 5 sum, 6 nature, and the total count
        // at 7.
        n = q.raw().value(7).toInt();
        Card c;
        c.key = q.raw().value(0).toLongLong();
        // The first caption is chosen by the row's own nature, so an unfiltered page can mix
        // customer, supplier and finance words.
        setCaptions(c, partnerWord(q.raw().value(6).toInt()) + QStringLiteral("："), QStringLiteral("类型："),
                    QStringLiteral("金额："));
        c.values[0] = cutToBytes(q.raw().value(2).toString());
        c.values[1] = q.raw().value(3).toString() + QStringLiteral("‖") + q.raw().value(4).toString();
        c.amount = q.raw().value(5).toDouble();
        c.values[2] = amountText(std::fabs(c.amount)) + kYuan;
        c.corner = kindTail(q.raw().value(1).toString());
        colour(c, PageKind::MoneyBills);
        r.cards << c;
    }
    if (r.cards.isEmpty() && !countAlone(db, sql, binds, refreshMessage(PageKind::MoneyBills), n, r.outcome))
        return r;
    finishPaging(r, n, o);
    return r;
}

} // namespace

PageKeys keysFor(PageKind kind)
{
    switch (kind) {
    case PageKind::Customers:
        return {QStringLiteral("客户排序方式"), QStringLiteral("客户排序方向"), {}, {}};
    case PageKind::Suppliers:
        return {QStringLiteral("供应商排序方式"), QStringLiteral("供应商排序方向"), {}, {}};
    case PageKind::Accounts:
        // The accounts page has no sort, date or state boxes, so every key is empty.
        return {};
    case PageKind::Stock:
        return {QStringLiteral("仓库排序方式"), QStringLiteral("仓库排序方向"), {}, {}};
    case PageKind::GoodsBills:
        return {QStringLiteral("货品单据排序方式"), QStringLiteral("货品单据排序方向"),
                QStringLiteral("货品单据日期"), QStringLiteral("货品单据类型")};
    case PageKind::MoneyBills:
        return {QStringLiteral("财务单据排序方式"), QStringLiteral("财务单据排序方向"),
                QStringLiteral("财务单据日期"), QStringLiteral("财务单据类型")};
    }
    return {};
}

QStringList sortFieldItems(PageKind kind)
{
    switch (kind) {
    case PageKind::Customers:
    case PageKind::Suppliers:
        // The positions in each list are the sortField indexes that orderBy() maps to its field
        // list. For example, "按地区排" at 2 selects CustomerRegion.
        return {QStringLiteral("按记录排"), QStringLiteral("按名称排"), QStringLiteral("按地区排")};
    case PageKind::Stock:
        return {QStringLiteral("按编号排"), QStringLiteral("按类别排"), QStringLiteral("按名称排")};
    case PageKind::GoodsBills:
    case PageKind::MoneyBills:
        // Index 2 sorts by partner and 3 by kind, matching the fourth entry of the bill field
        // lists.
        return {QStringLiteral("按记录排"), QStringLiteral("按编号排"), QStringLiteral("按客户排"),
                QStringLiteral("按类型排")};
    case PageKind::Accounts:
        break;
    }
    return {};
}

QStringList sortDirectionItems()
{
    return {QStringLiteral("按升序排"), QStringLiteral("按降序排")};
}

QStringList dateFilterItems()
{
    return {QStringLiteral("当天单据"), QStringLiteral("当月单据")};
}

QStringList billStateItems()
{
    return {QStringLiteral("所有单据"), QStringLiteral("未结算单"), QStringLiteral("已结算单")};
}

QStringList moneyNatureItems()
{
    return {QStringLiteral("所有单据"), QStringLiteral("客户单据"), QStringLiteral("供应商单据"),
            QStringLiteral("财务单据")};
}

QString refreshMessage(PageKind kind)
{
    switch (kind) {
    case PageKind::Customers:
        return QStringLiteral("刷新客户时出错");
    case PageKind::Suppliers:
        return QStringLiteral("刷新供应商时出错");
    case PageKind::Accounts:
        return QStringLiteral("刷新帐户时出错");
    case PageKind::Stock:
        return QStringLiteral("刷新仓库商品时出错");
    case PageKind::GoodsBills:
        return QStringLiteral("获取单据时出错");
    case PageKind::MoneyBills:
        return QStringLiteral("获取财务单据时出错");
    }
    // Reached only for a value outside the enumerators.
    return kMsgOpenFailed;
}

PageResult loadPage(Database &db, const Session &session, PageKind kind, const PageOptions &options,
                    const products::ProductSearch &search)
{
    switch (kind) {
    case PageKind::Customers:
    case PageKind::Suppliers:
        // Customers and suppliers share one builder, which tells the side apart by `kind`.
        // `search` is used only by the store page.
        return partnerPage(db, session, kind, options);
    case PageKind::Accounts:
        return accountPage(db, session, options);
    case PageKind::Stock:
        return storePage(db, options, search);
    case PageKind::GoodsBills:
        return goodsBillPage(db, session, options);
    case PageKind::MoneyBills:
        return moneyBillPage(db, session, options);
    }
    // A value outside the enumerators returns an empty result with a default outcome.
    return {};
}

RowSet partnerFigures(Database &db, const Session &session, bool customers, const QDate &day,
                      Outcome &outcome)
{
    RowSet out;
    out.columns = {QStringLiteral("CustomerName"), QStringLiteral("GoodsSum"), QStringLiteral("PaidSum"),
                   QStringLiteral("OweSum")};
    Binds binds{customers ? 1 : 0};
    QString sql = QStringLiteral(
        "SELECT CustomerName, CustomerOwe FROM Customer WHERE (CustomerIndex > 1) AND (CustomerType = ?)");
    sql += session.customerFilter.sql(binds);
    sql += QStringLiteral(" ORDER BY CustomerIndex");
    Query q(db);
    // The partner list stays open while partnerSums runs its own two queries on the same database.
    if (!q.open(sql, binds, refreshMessage(customers ? PageKind::Customers : PageKind::Suppliers))) {
        outcome = q.outcome();
        return out;
    }
    QHash<QString, Money> goods;
    QHash<QString, Money> paid;
    // The sums cover every partner of the side up to `day`, not just the filtered ones. Each one
    // is then looked up by name.
    if (!partnerSums(db, customers, day, goods, paid, outcome))
        return out;
    while (q.next()) {
        const QString name = q.raw().value(0).toString();
        // A partner with no bills or no money rows is missing from the hash, so value() returns a
        // default-constructed Money.
        const Money g = signedFor(customers, goods.value(name));
        const Money m = signedFor(customers, paid.value(name));
        out.rows.append({name, g.toDouble() + 0.0, m.toDouble() + 0.0,
                         (Money::fromDouble(q.raw().value(1).toDouble()) + g - m).toDouble() + 0.0});
    }
    // Set explicitly, because on success neither this query nor partnerSums writes to `outcome`.
    outcome = Outcome::success();
    return out;
}

RowSet accountFigures(Database &db, const Session &session, const QDate &day, Outcome &outcome)
{
    RowSet out;
    out.columns = {QStringLiteral("AccountName"), QStringLiteral("Balance"), QStringLiteral("MonthSum")};
    QVector<AccountRow> rows;
    // This shares accountRows() with the page, so the exported figures match the cards, but here
    // no paging is applied.
    if (!accountRows(db, session, day, rows, outcome))
        return out;
    for (const AccountRow &r : rows)
        out.rows.append({r.name, r.balance.toDouble() + 0.0, r.month.toDouble() + 0.0});
    outcome = Outcome::success();
    return out;
}

namespace {
Outcome findRow(Database &db, const QString &sql, qint64 key, QString *kind)
{
    Query q(db);
    // A database error returns the query's own outcome; an empty result returns kMsgRecordGone.
    if (!q.open(sql, {key}, kMsgBillTableFailed))
        return q.outcome();
    if (!q.next())
        return Outcome::fail(kMsgRecordGone);
    // `kind` may be null when the caller only needs to know whether the row exists.
    if (kind)
        *kind = q.raw().value(0).toString();
    return Outcome::success();
}
} // namespace

Outcome findGoodsBill(Database &db, qint64 billIndex, QString *kind)
{
    // The "> 1" condition makes index 0 or 1 report as gone even if such a row is stored.
    return findRow(db, QStringLiteral("SELECT BillKind FROM Bill WHERE BillIndex = ? AND BillIndex > 1"),
                   billIndex, kind);
}

Outcome findMoneyBill(Database &db, qint64 moneyIndex, QString *kind)
{
    return findRow(db,
                   QStringLiteral("SELECT MoneyKind FROM MoneyTable WHERE MoneyIndex = ? AND MoneyIndex > 1"),
                   moneyIndex, kind);
}

QString cutToBytes(const QString &text, int bytes)
{
    int used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        // Width rule: ASCII counts 1 byte, other single code units 2, and a surrogate pair 4. A
        // lone surrogate counts 2.
        const int width = c.unicode() < 0x80 ? 1 : (pair ? 4 : 2);
        // The cut happens before the first character that would overflow, and a pair is never
        // split. Example: "ab" plus nine CJK characters with 18 bytes keeps "ab" plus eight, since
        // 2+16=18 and a ninth would need 20.
        if (used + width > bytes)
            break;
        used += width;
        i += pair ? 2 : 1;
    }
    return text.left(i);
}

QString kindTail(const QString &kind)
{
    // Keeps at most the last three characters. Kinds of three characters or fewer come back
    // unchanged.
    return kind.size() <= 3 ? kind : kind.right(3);
}

QString iconFile(PageKind kind, double amount)
{
    QString word;
    // Default thresholds for partner and account pages. Stock uses 300/1000 and both bill pages
    // 3000/10000.
    double t1 = 30000;
    double t2 = 100000;
    switch (kind) {
    case PageKind::Customers:
        word = QStringLiteral("Blue");
        break;
    case PageKind::Suppliers:
        word = QStringLiteral("Red");
        break;
    case PageKind::Accounts:
        word = QStringLiteral("Yellow");
        break;
    case PageKind::Stock:
        word = QStringLiteral("Silver");
        t1 = 300;
        t2 = 1000;
        break;
    case PageKind::GoodsBills:
        word = QStringLiteral("Purple");
        t1 = 3000;
        t2 = 10000;
        break;
    case PageKind::MoneyBills:
        word = QStringLiteral("Green");
        t1 = 3000;
        t2 = 10000;
        break;
    }
    // The sign is ignored. Example: a stock amount of -500 exceeds 300 but not 1000, giving
    // "Res/Silver++.ico". Any zero amount gives the Money0 icon for every kind.
    const double a = std::fabs(amount);
    if (a == 0.0)
        return QStringLiteral("Res/Money0.ico");
    QString plus = QStringLiteral("+");
    if (a > t1)
        plus += QLatin1Char('+');
    if (a > t2)
        plus += QLatin1Char('+');
    return QStringLiteral("Res/") + word + plus + QStringLiteral(".ico");
}

bool isBlue(PageKind kind, double amount)
{
    // For suppliers blue means a negative amount; for every other kind it means zero or above.
    return kind == PageKind::Suppliers ? amount < 0 : amount >= 0;
}

int pageCount(int total, int pageSize)
{
    const int size = qMax(1, pageSize);
    // Example: 31 rows of 15 gives 2 + 1 = 3 pages. Zero rows still gives 1, so the paging text
    // never shows page 1/0.
    return qMax(1, total / size + (total % size > 0 ? 1 : 0));
}

QString pagingText(int total, int pageIndex, int pages)
{
    // pageIndex is zero-based, hence the + 1. Index 2 of 3 pages reads 3/3.
    return QStringLiteral("共 %1 记录，第 %2/%3 页").arg(total).arg(pageIndex + 1).arg(pages);
}

QDate monthStart(const QDate &d)
{
    return QDate(d.year(), d.month(), 1);
}

QDate monthEnd(const QDate &d)
{
    // The first of the next month minus one day, so the month's length and leap years are handled
    // by QDate.
    return monthStart(d).addMonths(1).addDays(-1);
}

} // namespace th::cards
