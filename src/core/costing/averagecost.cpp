#include "core/costing/averagecost.h"

#include "core/common/dates.h"
#include "core/db/query.h"
#include "core/goods/goodsbill.h"

#include <QSqlDriver>
#include <algorithm>
#include <array>
#include <deque>
#include <numeric>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unordered_map>

namespace th::costing {

namespace {

enum LineKind { Other = 0, Purchase = 1, Sale = 2, SaleReturn = 3 };

// What the pass does with a kind's lines, from the kind's row of the bill-kind
// table: a purchase moves the average; a sale or its return moves at the
// average and counts as sold; anything else moves at the average.
LineKind lineKindOf(const goods::BillKind &k)
{
    if (k.cost == goods::CostRule::Purchase)
        return Purchase;
    if (k.sale)
        return k.stockSign < 0 ? Sale : SaleReturn;
    return Other;
}

// "CASE BillKind WHEN ? THEN n ... ELSE 0 END" over the bill-kind table, its
// kinds appended to `binds`.
QString lineKindCase(Binds &binds)
{
    QString sql = QStringLiteral("CASE BillKind");
    for (const goods::BillKind &k : goods::billKinds()) {
        const LineKind kind = lineKindOf(k);
        if (kind == Other)
            continue;
        sql += QStringLiteral(" WHEN ? THEN %1").arg(int(kind));
        binds << k.kind;
    }
    return sql + QStringLiteral(" ELSE 0 END");
}

// Reads a statement's rows with typed columns. On SQLite straight from the
// engine's handle: the pass reads every line of the set, and the driver's
// per-row value objects would cost more than the arithmetic. Elsewhere through
// Query. A text stays valid until the next row.
class RowReader {
public:
    RowReader(Database &db, const QString &sql, const Binds &binds) : m_query(db)
    {
        const QVariant h = db.handle().driver() ? db.handle().driver()->handle() : QVariant();
        if (!db.isServer() && h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0) {
            m_handle = *static_cast<sqlite3 *const *>(h.constData());
            const QByteArray text = sql.toUtf8();
            if (sqlite3_prepare_v2(m_handle, text.constData(), int(text.size()), &m_stmt, nullptr) !=
                SQLITE_OK) {
                fail();
                return;
            }
            for (int i = 0; i < binds.size(); ++i) {
                const QVariant v = Query::toStored(binds[i]);
                int rc;
                if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                    rc = sqlite3_bind_int64(m_stmt, i + 1, v.toLongLong());
                else if (v.typeId() == QMetaType::Double)
                    rc = sqlite3_bind_double(m_stmt, i + 1, v.toDouble());
                else {
                    const QByteArray t = v.toString().toUtf8();
                    rc = sqlite3_bind_text(m_stmt, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                }
                if (rc != SQLITE_OK) {
                    fail();
                    return;
                }
            }
            m_ok = true;
            return;
        }
        m_ok = m_query.open(sql, binds);
        m_outcome = m_query.outcome();
    }
    ~RowReader()
    {
        if (m_stmt)
            sqlite3_finalize(m_stmt);
    }
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    bool ok() const { return m_ok; }
    const Outcome &outcome() const { return m_outcome; }

    // The next row; false at the end or on a failure (ok() tells).
    bool next()
    {
        if (!m_ok)
            return false;
        if (!m_stmt)
            return m_query.next();
        const int rc = sqlite3_step(m_stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            fail();
        return rc == SQLITE_ROW;
    }
    qint64 integer(int column)
    {
        return m_stmt ? sqlite3_column_int64(m_stmt, column) : m_query.raw().value(column).toLongLong();
    }
    // UTF-8; a null is empty.
    std::string_view text(int column)
    {
        if (m_stmt) {
            const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
            return t ? std::string_view(t, size_t(sqlite3_column_bytes(m_stmt, column))) : std::string_view();
        }
        QByteArray &t = m_texts[size_t(column)];
        t = m_query.raw().value(column).toString().toUtf8();
        return {t.constData(), size_t(t.size())};
    }

private:
    void fail()
    {
        m_ok = false;
        m_outcome = Outcome::fail(kMsgOpenFailed, {}, QString::fromUtf8(sqlite3_errmsg(m_handle)));
    }

    Query m_query;
    sqlite3 *m_handle = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    std::array<QByteArray, 8> m_texts;
    bool m_ok = false;
    Outcome m_outcome = Outcome::success();
};

// Texts numbered 0, 1, … in the order first met. Looked up once for every
// line of the pass, so an open table of small slots (the text's hash and
// number) rather than a node per text.
class Numbering {
public:
    // The text's number and whether it is new.
    std::pair<int, bool> add(std::string_view text)
    {
        if ((m_texts.size() + 1) * 2 > m_slots.size())
            grow();
        const quint32 h = hash(text);
        for (size_t i = h & (m_slots.size() - 1);; i = (i + 1) & (m_slots.size() - 1)) {
            Slot &slot = m_slots[i];
            if (slot.number < 0) {
                slot = {h, int(m_texts.size())};
                m_texts.emplace_back(text);
                return {slot.number, true};
            }
            if (slot.hash == h && m_texts[size_t(slot.number)] == text)
                return {slot.number, false};
        }
    }
    int size() const { return int(m_texts.size()); }
    const std::string &text(int n) const { return m_texts[size_t(n)]; }
    QString qtext(int n) const { return QString::fromStdString(m_texts[size_t(n)]); }

private:
    struct Slot {
        quint32 hash = 0;
        int number = -1;
    };
    static quint32 hash(std::string_view text)
    {
        quint32 h = 2166136261u; // FNV-1a
        for (const char c : text)
            h = (h ^ quint8(c)) * 16777619u;
        return h;
    }
    void grow()
    {
        std::vector<Slot> table(std::max<size_t>(64, m_slots.size() * 2));
        for (const Slot &s : m_slots) {
            if (s.number < 0)
                continue;
            size_t i = s.hash & (table.size() - 1);
            while (table[i].number >= 0)
                i = (i + 1) & (table.size() - 1);
            table[i] = s;
        }
        m_slots.swap(table);
    }

    std::vector<Slot> m_slots; // a power of two, at most half full
    std::deque<std::string> m_texts;
};

// A product's running figures during the pass. Quantities and amounts stay in
// the scaled integers the statement gives (exact sums; the opening stock is
// scaled the same way); only costs and averages need the exact decimal type.
struct Running {
    qint64 quantity = 0, soldQuantity = 0, soldAmount = 0, recentQuantity = 0;
    Money average;
    Money soldCost;
    int lastSale = -1;     // day number
    int lastSupplier = -1; // supplier number
};

// A bill of the pass: its place in the business order and what its lines do.
struct PassBill {
    qint64 index = 0;
    int day = 0; // day number
    int kind = Other;
    int supplier = -1;
};

// A line of the pass, as read from the line table.
struct PassLine {
    qint64 store = 0;    // line number: the order within a bill
    qint64 quantity = 0; // scaled, signed as stored
    qint64 amount = 0;   // scaled
    int product = 0;     // product number
    int bill = 0;        // place of its bill in the business order
};

// What a day's lines count for.
struct PassDay {
    bool sales = false, daily = false, recent = false;
    bool sold = false; // a sale or return counted in daily()
    qint64 amount = 0; // scaled, sales less returns
    Money cost;
};

Money scaled(qint64 units)
{
    return Money::fromScaled(units, Dialect::kScaledDecimals);
}

} // namespace

Money averageOf(const Money &numerator, const Money &denominator)
{
    // A double quotient gives 15 or more correct digits; the exact remainder
    // divided once more brings the rest, so the rounding at kAverageDecimals is
    // decided on about 30 correct digits.
    const double d = denominator.toDouble();
    Money q = Money::fromDouble(numerator.toDouble() / d).rounded(kAverageDecimals);
    const Money rest = numerator - q * denominator;
    if (!rest.isZero())
        q = (q + Money::fromDouble(rest.toDouble() / d)).rounded(kAverageDecimals);
    return q;
}

bool AverageCost::run(Database &db, const PassRequest &r, Outcome &outcome, const ProgressFn &progress,
                      int from, int to)
{
    m_products.clear();
    m_bills.clear();
    m_daily.clear();
    outcome = Outcome::success();
    auto cancelled = [&] {
        outcome = Outcome::fail(kMsgCancelled);
        return false;
    };
    auto failed = [&](const Outcome &o) {
        outcome = reportProgress(progress, from) ? o : Outcome::fail(kMsgCancelled);
        return false;
    };
    if (!reportProgress(progress, from))
        return cancelled();

    // The products, numbered; a line whose product is gone starts from nothing.
    Numbering serials;
    std::vector<Running> running;
    auto product = [&](std::string_view serial) {
        const auto [n, added] = serials.add(serial);
        if (added)
            running.emplace_back();
        return n;
    };
    {
        Query q(db);
        if (!q.open(QStringLiteral("SELECT ProductSerial, ProductOriginal, ProductPriceIn FROM Product WHERE "
                                   "(ProductIndex > 1)") +
                        r.products.sql,
                    r.products.binds)) {
            outcome = q.outcome();
            return false;
        }
        while (q.next()) {
            const QByteArray serial = q.raw().value(0).toString().toUtf8();
            if (!serials.add(std::string_view(serial.constData(), size_t(serial.size()))).second)
                continue; // the first of equal numbers counts
            Running &p = running.emplace_back();
            p.quantity = qRound64(q.raw().value(1).toDouble() * 10000.0);
            p.average = Money::fromDouble(q.raw().value(2).toDouble());
        }
    }

    // The bills up to the day. The lines are read apart, in their table's own
    // order, and put in the business order here: the engine would otherwise
    // look up each line's row through the bill index, which costs several
    // times a plain read of both tables.
    Binds binds;
    QString sql =
        QStringLiteral("SELECT BillIndex, ") + lineKindCase(binds) + QStringLiteral(", BillCreateTime, ");
    if (r.suppliers) {
        // The supplier of the goods: the partner of a bill that costs its own amount.
        QStringList marks;
        for (const QString &k : goods::purchaseCostKinds()) {
            marks << QStringLiteral("?");
            binds << k;
        }
        sql += QStringLiteral("CASE WHEN BillKind IN (%1) THEN BillUser ELSE NULL END")
                   .arg(marks.join(QLatin1Char(',')));
    } else {
        sql += QStringLiteral("NULL");
    }
    sql += QStringLiteral(" FROM Bill WHERE BillIndex > 1");
    if (r.until.isValid()) {
        sql += QStringLiteral(" AND BillCreateTime <= ?");
        binds << toSqlDate(r.until);
    }
    Numbering days, suppliers;
    std::vector<PassBill> bills;
    {
        RowReader rows(db, sql, binds);
        while (rows.next()) {
            const std::string_view supplier = rows.text(3);
            bills.push_back({rows.integer(0), days.add(rows.text(2)).first, int(rows.integer(1)),
                             supplier.empty() ? -1 : suppliers.add(supplier).first});
        }
        if (!rows.ok())
            return failed(rows.outcome());
    }
    // Days in the order of their text, as the statement compares them.
    std::vector<int> dayOrder(size_t(days.size()));
    for (int i = 0; i < days.size(); ++i)
        dayOrder[size_t(i)] = i;
    std::sort(dayOrder.begin(), dayOrder.end(),
              [&days](int a, int b) { return days.text(a) < days.text(b); });
    std::vector<int> dayRank(size_t(days.size()));
    for (int i = 0; i < days.size(); ++i)
        dayRank[size_t(dayOrder[size_t(i)])] = i;
    std::sort(bills.begin(), bills.end(), [&dayRank](const PassBill &a, const PassBill &b) {
        const int first = dayRank[size_t(a.day)], second = dayRank[size_t(b.day)];
        return first != second ? first < second : a.index < b.index;
    });
    std::unordered_map<qint64, int> billPlace;
    billPlace.reserve(bills.size());
    for (size_t i = 0; i < bills.size(); ++i)
        billPlace.emplace(bills[i].index, int(i));

    const auto text = [](const QDate &d) { return d.isValid() ? toSqlDate(d).toStdString() : std::string(); };
    const std::string salesFrom = text(r.salesFrom), dailyFrom = text(r.dailyFrom),
                      recentFrom = text(r.recentFrom);
    std::vector<PassDay> dayFigures(size_t(days.size()));
    for (int i = 0; i < days.size(); ++i) {
        PassDay &day = dayFigures[size_t(i)];
        const std::string &t = days.text(i);
        day.sales = !salesFrom.empty() && t >= salesFrom;
        day.daily = !dailyFrom.empty() && t >= dailyFrom;
        day.recent = !recentFrom.empty() && t >= recentFrom;
    }

    // The lines of those bills. Rough size for the progress: the highest line number.
    const qint64 expected =
        qMax<qint64>(1, Query(db).scalar(QStringLiteral("SELECT max(StoreIndex) FROM Store")).toLongLong());
    const int middle = from + (to - from) / 2;
    const Dialect &d = db.dialect();
    sql = QStringLiteral("SELECT StoreIndex, StoreBill, StoreSerial, %1, %2 FROM Store WHERE StoreBill > 1")
              .arg(d.scaled(QStringLiteral("StoreNumber")), d.scaled(QStringLiteral("StoreSum")));
    binds.clear();
    if (!r.products.sql.isEmpty()) {
        sql +=
            QStringLiteral(" AND StoreSerial IN (SELECT ProductSerial FROM Product WHERE ProductIndex > 1") +
            r.products.sql + QLatin1Char(')');
        binds << r.products.binds;
    }
    std::vector<PassLine> lines;
    // The highest line number is a guess at the count; a book with large gaps
    // in its numbers must not ask for room it will not use.
    lines.reserve(size_t(std::min<qint64>(expected, qint64(1) << 22)));
    std::vector<int> billStart(bills.size() + 1, 0); // counts first, then where each bill's lines start
    {
        RowReader rows(db, sql, binds);
        for (qint64 read = 1; rows.next(); ++read) {
            if (read % 4096 == 0 &&
                !reportProgress(progress, from + int((middle - from) * qMin(read, expected) / expected)))
                return cancelled();
            const auto place = billPlace.find(rows.integer(1));
            if (place == billPlace.end())
                continue;
            lines.push_back(
                {rows.integer(0), rows.integer(3), rows.integer(4), product(rows.text(2)), place->second});
            ++billStart[size_t(place->second) + 1];
        }
        if (!rows.ok())
            return failed(rows.outcome());
    }
    std::partial_sum(billStart.begin(), billStart.end(), billStart.begin());
    // Each bill's lines together, in bill order; within a bill by line number
    // (which the table's own order gives already on SQLite).
    std::vector<int> order(lines.size());
    {
        std::vector<int> next(billStart.begin(), billStart.end() - 1);
        for (size_t i = 0; i < lines.size(); ++i)
            order[size_t(next[size_t(lines[i].bill)]++)] = int(i);
    }
    const auto byNumber = [&lines](int a, int b) { return lines[size_t(a)].store < lines[size_t(b)].store; };
    for (size_t b = 0; b < bills.size(); ++b) {
        const auto first = order.begin() + billStart[b], last = order.begin() + billStart[b + 1];
        if (!std::is_sorted(first, last, byNumber))
            std::sort(first, last, byNumber);
    }

    const qint64 count = qMax<qint64>(1, qint64(lines.size()));
    qint64 done = 0;
    for (size_t b = 0; b < bills.size(); ++b) {
        const PassBill &bill = bills[b];
        PassDay &day = dayFigures[size_t(bill.day)];
        const bool sale = bill.kind == Sale || bill.kind == SaleReturn;
        const bool sold = sale && day.sales;
        const bool daily = sale && day.daily;
        const bool recent = sale && day.recent;
        Money billCost;
        for (int k = billStart[b]; k < billStart[b + 1]; ++k) {
            if (++done % 4096 == 0 && !reportProgress(progress, middle + int((to - middle) * done / count)))
                return cancelled();
            const PassLine &line = lines[size_t(order[size_t(k)])];
            Running &p = running[size_t(line.product)];
            const qint64 quantity = line.quantity;
            const qint64 amount = qAbs(line.amount);
            Money value;
            if (bill.kind == Purchase && bill.supplier >= 0)
                p.lastSupplier = bill.supplier;
            if (bill.kind == Purchase && quantity > 0 && amount != 0 && !r.fixedPrice) {
                const qint64 after = p.quantity + quantity;
                p.average = p.quantity > 0 && after > 0
                                ? averageOf(scaled(p.quantity) * p.average + scaled(amount), scaled(after))
                                : averageOf(scaled(amount), scaled(quantity));
                if (r.billCosts)
                    value = scaled(amount);
            } else if (sold || daily || r.billCosts) {
                value = scaled(quantity) * p.average;
            }
            if (bill.kind == Sale)
                p.lastSale = bill.day;
            if (daily) {
                day.sold = true;
                day.amount += bill.kind == Sale ? amount : -amount;
                day.cost -= value;
            }
            if (recent)
                p.recentQuantity -= quantity;
            p.quantity += quantity;
            if (sold) {
                p.soldQuantity -= quantity;
                p.soldCost -= value;
                p.soldAmount += bill.kind == Sale ? amount : -amount;
            }
            if (r.billCosts)
                billCost += value;
        }
        if (r.billCosts && billStart[b + 1] > billStart[b])
            m_bills.insert(bill.index, billCost);
    }

    for (int i = 0; i < days.size(); ++i) {
        const PassDay &day = dayFigures[size_t(i)];
        if (day.sold)
            m_daily.insert(QDate::fromString(days.qtext(i), Qt::ISODate),
                           DaySales{scaled(day.amount), day.cost});
    }
    m_products.reserve(serials.size());
    for (int i = 0; i < serials.size(); ++i) {
        const Running &run = running[size_t(i)];
        m_products.insert(
            serials.qtext(i),
            ProductCost{scaled(run.quantity), run.average, scaled(run.soldQuantity), run.soldCost,
                        scaled(run.soldAmount), scaled(run.recentQuantity),
                        run.lastSale < 0 ? QDate() : QDate::fromString(days.qtext(run.lastSale), Qt::ISODate),
                        run.lastSupplier < 0 ? QString() : suppliers.qtext(run.lastSupplier)});
    }
    if (!reportProgress(progress, to))
        return cancelled();
    return true;
}

} // namespace th::costing
