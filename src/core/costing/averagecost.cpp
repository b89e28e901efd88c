#include "core/costing/averagecost.h"

#include "core/common/dates.h"
#include "core/db/query.h"
#include "core/goods/goodsbill.h"

#include <QSqlDriver>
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

// One line of the pass, as the statement gives it.
struct LineRow {
    std::string_view serial; // UTF-8
    int kind = Other;
    bool inPeriod = false;
    qint64 bill = 0;
    qint64 quantity = 0;       // scaled, signed as stored
    qint64 amount = 0;         // scaled
    std::string_view date;     // ISO text
    std::string_view supplier; // the partner of a purchase, else empty
};

// Reads the pass's statement row by row. On SQLite straight from the engine's
// handle: the pass reads every line of the set, and the driver's per-row value
// objects would cost more than the arithmetic. Elsewhere through Query.
class LineReader {
public:
    LineReader(Database &db, const QString &sql, const Binds &binds) : m_query(db)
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
    ~LineReader()
    {
        if (m_stmt)
            sqlite3_finalize(m_stmt);
    }
    LineReader(const LineReader &) = delete;
    LineReader &operator=(const LineReader &) = delete;

    bool ok() const { return m_ok; }
    const Outcome &outcome() const { return m_outcome; }

    // The next row into `row`; false at the end or on a failure (ok() tells).
    bool next(LineRow &row)
    {
        if (!m_ok)
            return false;
        if (m_stmt) {
            const int rc = sqlite3_step(m_stmt);
            if (rc != SQLITE_ROW) {
                if (rc != SQLITE_DONE)
                    fail();
                return false;
            }
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, 0));
            row.serial =
                text ? std::string_view(text, size_t(sqlite3_column_bytes(m_stmt, 0))) : std::string_view();
            row.kind = sqlite3_column_int(m_stmt, 1);
            row.inPeriod = sqlite3_column_int(m_stmt, 2) == 1;
            row.bill = sqlite3_column_int64(m_stmt, 3);
            row.quantity = sqlite3_column_int64(m_stmt, 4);
            row.amount = sqlite3_column_int64(m_stmt, 5);
            row.date = column(6);
            row.supplier = column(7);
            return true;
        }
        if (!m_query.next())
            return false;
        const QSqlQuery &q = m_query.raw();
        m_serial = q.value(0).toString().toUtf8();
        row.serial = std::string_view(m_serial.constData(), size_t(m_serial.size()));
        row.kind = q.value(1).toInt();
        row.inPeriod = q.value(2).toInt() == 1;
        row.bill = q.value(3).toLongLong();
        row.quantity = q.value(4).toLongLong();
        row.amount = q.value(5).toLongLong();
        m_date = q.value(6).toString().toUtf8();
        m_supplier = q.value(7).toString().toUtf8();
        row.date = std::string_view(m_date.constData(), size_t(m_date.size()));
        row.supplier = std::string_view(m_supplier.constData(), size_t(m_supplier.size()));
        return true;
    }

private:
    std::string_view column(int i) const
    {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
        return text ? std::string_view(text, size_t(sqlite3_column_bytes(m_stmt, i))) : std::string_view();
    }
    void fail()
    {
        m_ok = false;
        m_outcome = Outcome::fail(kMsgOpenFailed, {}, QString::fromUtf8(sqlite3_errmsg(m_handle)));
    }

    Query m_query;
    sqlite3 *m_handle = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    QByteArray m_serial, m_date, m_supplier;
    bool m_ok = false;
    Outcome m_outcome = Outcome::success();
};

// A product's running figures during the pass. Quantities and amounts stay in
// the scaled integers the statement gives (exact sums; the opening stock is
// scaled the same way); only costs and averages need the exact decimal type.
struct Running {
    QString serial;
    qint64 quantity = 0, soldQuantity = 0, soldAmount = 0, recentQuantity = 0;
    Money average;
    Money soldCost;
    std::string lastSale;
    std::string lastSupplier;
};

struct SerialHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using RunningMap = std::unordered_map<std::string, Running, SerialHash, std::equal_to<>>;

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
    if (!reportProgress(progress, from))
        return cancelled();

    RunningMap running;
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
            const QString serial = q.raw().value(0).toString();
            const auto [it, added] = running.try_emplace(serial.toUtf8().toStdString());
            if (!added)
                continue;
            it->second.serial = serial;
            it->second.quantity = qRound64(q.raw().value(1).toDouble() * 10000.0);
            it->second.average = Money::fromDouble(q.raw().value(2).toDouble());
        }
    }
    // Rough size of the pass for the progress: the highest line number.
    const qint64 expected =
        qMax<qint64>(1, Query(db).scalar(QStringLiteral("SELECT max(StoreIndex) FROM Store")).toLongLong());

    const Dialect &d = db.dialect();
    Binds binds;
    QString sql = QStringLiteral("SELECT StoreSerial, ") + lineKindCase(binds) + QStringLiteral(", ");
    if (r.salesFrom.isValid()) {
        sql += QStringLiteral("CASE WHEN BillCreateTime >= ? THEN 1 ELSE 0 END, ");
        binds << toSqlDate(r.salesFrom);
    } else {
        sql += QStringLiteral("0, ");
    }
    sql += QStringLiteral("BillIndex, %1, %2, BillCreateTime, ")
               .arg(d.scaled(QStringLiteral("StoreNumber")), d.scaled(QStringLiteral("StoreSum")));
    if (r.suppliers) {
        // The supplier of the goods: the partner of a bill that costs its own amount.
        const QStringList purchases = goods::purchaseCostKinds();
        QStringList marks;
        for (const QString &k : purchases) {
            marks << QStringLiteral("?");
            binds << k;
        }
        sql += QStringLiteral("CASE WHEN BillKind IN (%1) THEN BillUser ELSE NULL END")
                   .arg(marks.join(QLatin1Char(',')));
    } else {
        sql += QStringLiteral("NULL");
    }
    sql += QStringLiteral(" FROM Bill JOIN Store ON StoreBill = BillIndex WHERE BillIndex > 1");
    if (r.until.isValid()) {
        sql += QStringLiteral(" AND BillCreateTime <= ?");
        binds << toSqlDate(r.until);
    }
    if (!r.products.sql.isEmpty()) {
        sql +=
            QStringLiteral(" AND StoreSerial IN (SELECT ProductSerial FROM Product WHERE ProductIndex > 1") +
            r.products.sql + QLatin1Char(')');
        binds << r.products.binds;
    }
    sql += QStringLiteral(" ORDER BY BillCreateTime, BillIndex, StoreIndex");
    LineReader lines(db, sql, binds);
    if (!lines.ok()) {
        outcome = reportProgress(progress, from) ? lines.outcome() : Outcome::fail(kMsgCancelled);
        return false;
    }

    const std::string dailyFrom =
        r.dailyFrom.isValid() ? toSqlDate(r.dailyFrom).toStdString() : std::string();
    const std::string recentFrom =
        r.recentFrom.isValid() ? toSqlDate(r.recentFrom).toStdString() : std::string();
    std::string lastDay;
    DaySales *day = nullptr;
    LineRow row;
    Running *p = nullptr;
    std::string lastKey;
    for (qint64 read = 1; lines.next(row); ++read) {
        if (read % 4096 == 0 &&
            !reportProgress(progress, from + int((to - from) * qMin(read, expected) / expected)))
            return cancelled();
        if (!p || row.serial != lastKey) {
            auto it = running.find(row.serial);
            if (it == running.end()) { // a line whose product is gone starts from nothing
                it = running.try_emplace(std::string(row.serial)).first;
                it->second.serial = QString::fromUtf8(row.serial.data(), qsizetype(row.serial.size()));
            }
            p = &it->second; // unordered_map keeps its elements in place
            lastKey.assign(row.serial);
        }
        const qint64 quantity = row.quantity;
        const qint64 amount = qAbs(row.amount);
        const bool sold = (row.kind == Sale || row.kind == SaleReturn) && row.inPeriod;
        Money value;
        const bool sale = row.kind == Sale || row.kind == SaleReturn;
        if (row.kind == Purchase && !row.supplier.empty())
            p->lastSupplier.assign(row.supplier);
        if (row.kind == Purchase && quantity > 0 && amount != 0 && !r.fixedPrice) {
            const qint64 after = p->quantity + quantity;
            p->average = p->quantity > 0 && after > 0
                             ? averageOf(scaled(p->quantity) * p->average + scaled(amount), scaled(after))
                             : averageOf(scaled(amount), scaled(quantity));
            value = scaled(amount);
        } else if (sale || r.billCosts) {
            value = scaled(quantity) * p->average;
        }
        if (row.kind == Sale)
            p->lastSale.assign(row.date);
        if (sale && !dailyFrom.empty() && row.date >= dailyFrom) {
            if (!day || row.date != lastDay) {
                // The map keeps its elements in place.
                day = &m_daily[QDate::fromString(
                    QString::fromLatin1(row.date.data(), qsizetype(row.date.size())), Qt::ISODate)];
                lastDay.assign(row.date);
            }
            day->amount += scaled(row.kind == Sale ? amount : -amount);
            day->cost -= value;
        }
        if (sale && !recentFrom.empty() && row.date >= recentFrom)
            p->recentQuantity -= quantity;
        p->quantity += quantity;
        if (sold) {
            p->soldQuantity -= quantity;
            p->soldCost -= value;
            p->soldAmount += row.kind == Sale ? amount : -amount;
        }
        if (r.billCosts)
            m_bills[row.bill] += value;
    }
    if (!lines.ok()) {
        outcome = lines.outcome();
        return false;
    }
    m_products.reserve(qsizetype(running.size()));
    for (const auto &[key, run] : running)
        m_products.insert(
            run.serial,
            ProductCost{scaled(run.quantity), run.average, scaled(run.soldQuantity), run.soldCost,
                        scaled(run.soldAmount), scaled(run.recentQuantity),
                        run.lastSale.empty()
                            ? QDate()
                            : QDate::fromString(QString::fromStdString(run.lastSale), Qt::ISODate),
                        QString::fromStdString(run.lastSupplier)});
    if (!reportProgress(progress, to))
        return cancelled();
    return true;
}

} // namespace th::costing
