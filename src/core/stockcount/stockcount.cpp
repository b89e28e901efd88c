/*
 * Runs a stock count from start to posting. start writes a new open StockCount, plus one
 * StockCountLine for each product of the scope with its book quantity as of the count date.
 * setCounted and scan then fill LineCounted and journal each change, while lines and totals turn
 * counted minus book into differences valued at purchase price. finish recomputes the book, posts
 * the non-zero differences as one settled count bill with Store lines, stores the book it used and
 * marks the count done; cancel deletes an open count instead. reopenForDeletedBill puts a done
 * count back to open. Every writer except reopenForDeletedBill works in one transaction and
 * returns before committing when any step fails.
 */
#include "core/stockcount/stockcount.h"

#include "core/common/numbers.h"
#include "core/db/query.h"
#include "core/goods/goodsbill.h"
#include "core/goods/goodsbillservice.h"
#include "core/history/journal.h"
#include "core/session/session.h"

#include <QDateTime>
#include <QSet>
#include <cmath>

namespace th::stockcount {

namespace {

// Stock of each product of the selection as of a date: the product columns and
// the book quantity. Binds: date, then the scope's binds twice.
QString bookQuery(const QString &columns, const QString &where)
{
    // Book = ProductOriginal plus the summed signed StoreNumber of lines on bills created before
    // the bound date. The scope filter is applied inside T to limit the sums and again to the
    // outer product rows. The LEFT JOIN keeps products with no movement, whose T.Total is null.
    return QStringLiteral("SELECT ") + columns +
           QStringLiteral(" FROM Product LEFT JOIN (SELECT StoreSerial, Sum(StoreNumber) AS Total FROM Store "
                          "JOIN Bill ON Bill.BillIndex = Store.StoreBill WHERE Bill.BillCreateTime < ? AND "
                          "StoreSerial IN (SELECT ProductSerial FROM Product WHERE ProductIndex > 1") +
           where +
           QStringLiteral(") GROUP BY StoreSerial) T ON T.StoreSerial = Product.ProductSerial "
                          "WHERE ProductIndex > 1") +
           where;
}

SqlCondition scopeCondition(const Database &db, const Scope &s)
{
    // An empty scope adds no SQL and no binds, so every product is taken. The text is matched
    // through the dialect against serial and name, so it is bound twice, once per column.
    SqlCondition c;
    if (!s.productClass.isEmpty()) {
        c.sql += QStringLiteral(" AND ProductClass = ?");
        c.binds << s.productClass;
    }
    if (!s.text.isEmpty()) {
        c.sql += QStringLiteral(" AND (") + db.dialect().contains(QStringLiteral("ProductSerial")) +
                 QStringLiteral(" OR ") + db.dialect().contains(QStringLiteral("ProductName")) +
                 QLatin1Char(')');
        c.binds << s.text << s.text;
    }
    return c;
}

double round3(double v)
{
    // Quantities round to three places and amounts to two; adding 0.0 turns -0.0 into 0.0.
    return roundHalfEven(v, 3) + 0.0;
}

double round2(double v)
{
    return roundHalfEven(v, 2) + 0.0;
}

// Inside a transaction: the count's state, empty when it is gone.
QString stateOf(Database &db, qint64 count, Outcome &outcome)
{
    Query q(db);
    const QVariant v = q.scalar(QStringLiteral("SELECT CountState FROM StockCount WHERE CountIndex = ?"),
                                {count}, QVariant());
    outcome = q.outcome();
    // A missing count yields the null default, read as an empty string, which never equals
    // kStateOpen.
    return v.toString();
}

// A typed counted quantity: empty is "not counted" (null).
std::optional<QVariant> readCounted(const QString &typed, QString &message)
{
    const QString t = normalizedNumberText(typed);
    // Empty text returns a null QVariant inside the optional, meaning "not counted". This is
    // distinct from nullopt, which is the error case with `message` set.
    if (t.isEmpty())
        return QVariant();
    // A leading ASCII or full-width minus (U+FF0D) is refused before parsing, so no negative count
    // is stored.
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QChar(0xFF0D))) {
        message = kMsgNegative;
        return std::nullopt;
    }
    const auto n = readTypedNumber(t, &message);
    if (!n)
        return std::nullopt;
    return QVariant(*n);
}

QString countLabel(qint64 count)
{
    return QStringLiteral("第 %1 号盘点").arg(count);
}

// The count's row as the journal keeps it, with the number of its products
// and of those counted so far.
QJsonObject countRow(Database &db, qint64 count, Outcome &outcome)
{
    QJsonObject row;
    // The columns named, so that both engines give them with their spelling.
    Query q(db);
    // count(LineCounted) skips nulls, so CountCounted is the number of lines counted so far.
    const RowSet r = q.fetch(
        QStringLiteral("SELECT CountIndex, CountDate, CountState, CountScope, CountUser, CountStarted, "
                       "CountFinished, CountBill, (SELECT count(*) FROM StockCountLine WHERE LineCount = "
                       "CountIndex) AS CountLines, (SELECT count(LineCounted) FROM StockCountLine WHERE "
                       "LineCount = CountIndex) AS CountCounted FROM StockCount WHERE CountIndex = ?"),
        {count});
    outcome = q.outcome();
    // A failed read or a missing count gives an empty object.
    if (!outcome || r.isEmpty())
        return row;
    for (int c = 0; c < r.columns.size(); ++c)
        row.insert(r.columns.at(c), history::jsonOf(r.rows.at(0).at(c)));
    return row;
}

// The entry of a write to a count: started, finished or cancelled.
Outcome journalCount(Database &db, const QString &action, qint64 count, const QJsonObject &before,
                     const QJsonObject &after)
{
    return history::record(db, {action, history::kKindCount, count, countLabel(count), before, after});
}

// The entry of a counted quantity changed by typing or scanning, under the
// count's key and named by the count and the product.
Outcome journalCounted(Database &db, qint64 count, const QString &serial, const QVariant &before,
                       const QVariant &after)
{
    // The entry's before and after hold only LineCounted, each converted by history::jsonOf.
    const QString field = QStringLiteral("LineCounted");
    return history::record(db, {history::kActionEdit, history::kKindCountLine, count,
                                countLabel(count) + QLatin1Char(' ') + serial,
                                QJsonObject{{field, history::jsonOf(before)}},
                                QJsonObject{{field, history::jsonOf(after)}}});
}

// Inside the writing transaction: the counted quantity of a product of the count.
QVariant countedNow(Database &db, qint64 count, const QString &serial, Outcome &outcome)
{
    Query q(db);
    const QVariant v = q.scalar(
        QStringLiteral("SELECT LineCounted FROM StockCountLine WHERE LineCount = ? AND LineSerial = ?"),
        {count, serial}, QVariant());
    outcome = q.outcome();
    return v;
}

// The entries of the posted "库存盘点单": the bill, then each of its lines
// under the bill's key, as the bill editor's saves leave them.
Outcome journalPosted(Database &db, qint64 bill, const QString &billSerial, const QList<qint64> &lines)
{
    // The bill entry is built by recordWrite from the Bill row itself. The first failing write is
    // returned and later lines go unjournalled, so the caller must not commit.
    if (Outcome o = history::recordWrite(db, history::kActionAdd, history::kKindBill, QStringLiteral("Bill"),
                                         QStringLiteral("BillIndex"), QStringLiteral("BillSerial"), bill, {});
        !o)
        return o;
    // Each line is read back from Store, so the journal holds the row as stored; its label joins
    // the bill serial and the product serial.
    for (const qint64 line : lines) {
        Outcome read;
        const QJsonObject row =
            history::rowOf(db, QStringLiteral("Store"), QStringLiteral("StoreIndex"), line, &read);
        if (!read)
            return read;
        const QString label =
            billSerial + QLatin1Char(' ') + row.value(QStringLiteral("StoreSerial")).toString();
        if (Outcome o =
                history::record(db, {history::kActionAdd, history::kKindBillLine, bill, label, {}, row});
            !o)
            return o;
    }
    return Outcome::success();
}

} // namespace

QString Scope::describe() const
{
    // For example, class "A" and text "x" give "类别：A，含“x”", and neither gives "全部货品". The text is
    // stored as CountScope and repeated in the posted bill's remark.
    QStringList parts;
    if (!productClass.isEmpty())
        parts << QStringLiteral("类别：") + productClass;
    if (!text.isEmpty())
        parts << QStringLiteral("含“%1”").arg(text);
    return parts.isEmpty() ? QStringLiteral("全部货品") : parts.join(QStringLiteral("，"));
}

Outcome start(Database &db, const QDate &date, const Scope &scope, const QString &user, qint64 &count)
{
    // Stays zero unless the commit succeeds, so the caller only gets the key of a written count.
    count = 0;
    // The scope's binds are used three times: once in the overlap check and twice in the book
    // query.
    const SqlCondition cond = scopeCondition(db, scope);
    Transaction t(db);
    if (!t.active())
        return t.outcome();
    Query q(db);
    // A product of this selection that an unfinished count already holds.
    if (!q.open(
            QStringLiteral("SELECT LineSerial, CountIndex, CountDate, CountStarted FROM StockCountLine "
                           "JOIN StockCount ON CountIndex = LineCount WHERE CountState = ? AND LineSerial IN "
                           "(SELECT ProductSerial FROM Product WHERE ProductIndex > 1") +
                cond.sql + QStringLiteral(") ORDER BY CountIndex, LineSerial"),
            Binds{kStateOpen} + cond.binds))
        return q.outcome();
    // Refuses on the first overlapping product, taking the lowest count and then the lowest
    // serial, and names the product, that count, its date and its start time. This keeps any
    // product off two open counts at once.
    if (q.next())
        return Outcome::fail(
            kMsgOverlap.arg(q.text(QStringLiteral("LineSerial")))
                .arg(q.integer(QStringLiteral("CountIndex")))
                .arg(q.text(QStringLiteral("CountDate")), q.text(QStringLiteral("CountStarted"))));
    // The new count's key: handed back by the insert on the server, asked for on SQLite.
    const QString insert =
        QStringLiteral("INSERT INTO StockCount (CountDate, CountState, CountScope, CountUser, CountStarted, "
                       "CountFinished, CountBill) VALUES (?, ?, ?, ?, ?, '', 0)");
    // CountStarted is stored as local time text to the minute; CountFinished and CountBill start
    // as '' and 0.
    const Binds values{toSqlDate(date), kStateOpen, scope.describe(), user,
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))};
    qint64 key = -1;
    if (db.isServer()) {
        if (!q.open(insert + QStringLiteral(" RETURNING CountIndex"), values))
            return q.outcome();
        key = q.next() ? q.raw().value(0).toLongLong() : -1;
    } else {
        if (q.exec(insert, values) < 0)
            return q.outcome();
        key = q.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    }
    // A key of zero or less after a successful query means the engine returned no key, which is
    // reported as kMsgExecFailed. Otherwise the query's own failure is passed on.
    if (key <= 0)
        return q.outcome().ok ? Outcome::fail(kMsgExecFailed) : q.outcome();
    // Binds follow the placeholders. First comes the key for the CAST in the column list, then the
    // day after the count date so that bills dated on the count day are in the book, then the
    // scope's binds for T and for the outer WHERE.
    Binds binds{key, toSqlDate(date.addDays(1))};
    binds << cond.binds << cond.binds;
    const int n = q.exec(
        QStringLiteral("INSERT INTO StockCountLine (LineCount, LineSerial, LineClass, LineName, LineType, "
                       "LineUnit, LineBook) ") +
            bookQuery(
                QStringLiteral(
                    "CAST(? AS INTEGER), ProductSerial, ProductClass, ProductName, ProductType, ProductUnit, "
                    "Round(ProductOriginal + Coalesce(T.Total, 0), 3)"),
                cond.sql),
        binds);
    if (n < 0)
        return q.outcome();
    // An empty selection is refused before commit, so the new StockCount row is not committed
    // either.
    if (n == 0)
        return Outcome::fail(kMsgNoProducts);
    Outcome read;
    // The journal entry holds the new count with its line totals as `after`.
    const QJsonObject started = countRow(db, key, read);
    if (!read)
        return read;
    if (Outcome o = journalCount(db, history::kActionAdd, key, {}, started); !o)
        return o;
    if (!t.commit())
        return t.outcome();
    count = key;
    return Outcome::success();
}

// A missing count gives nullopt with a successful outcome, and a failed read gives nullopt with
// the failure, so callers check the outcome first.
std::optional<CountInfo> info(Database &db, qint64 count, Outcome &outcome)
{
    Query q(db);
    if (!q.open(QStringLiteral("SELECT * FROM StockCount WHERE CountIndex = ?"), {count})) {
        outcome = q.outcome();
        return std::nullopt;
    }
    outcome = Outcome::success();
    if (!q.next())
        return std::nullopt;
    CountInfo c;
    c.index = q.integer(QStringLiteral("CountIndex"));
    c.date = q.date(QStringLiteral("CountDate"));
    c.state = q.text(QStringLiteral("CountState"));
    c.scope = q.text(QStringLiteral("CountScope"));
    c.user = q.text(QStringLiteral("CountUser"));
    c.started = q.text(QStringLiteral("CountStarted"));
    c.bill = q.integer(QStringLiteral("CountBill"));
    return c;
}

RowSet openCounts(Database &db, Outcome &outcome)
{
    Query q(db);
    RowSet r =
        q.fetch(QStringLiteral("SELECT CountIndex, CountDate, CountScope, CountUser, CountStarted FROM "
                               "StockCount WHERE CountState = ? ORDER BY CountIndex"),
                {kStateOpen});
    // Only open counts are listed, oldest key first.
    outcome = q.outcome();
    return r;
}

RowSet lines(Database &db, qint64 count, Outcome &outcome)
{
    RowSet out;
    // totals finds LineValue and LineCounted in these rows by name.
    out.columns = {QStringLiteral("LineIndex"), QStringLiteral("LineSerial"),  QStringLiteral("LineClass"),
                   QStringLiteral("LineName"),  QStringLiteral("LineType"),    QStringLiteral("LineUnit"),
                   QStringLiteral("LineBook"),  QStringLiteral("LineCounted"), QStringLiteral("LineDiff"),
                   QStringLiteral("LinePrice"), QStringLiteral("LineValue"),   QStringLiteral("LineGone")};
    Query q(db);
    // Several products can share one serial, so the price is the lowest ProductPriceIn among them
    // and Present counts them. A Present of 0 sets LineGone to 1 for a product deleted since the
    // start.
    if (!q.open(
            QStringLiteral("SELECT LineIndex, LineSerial, LineClass, LineName, LineType, LineUnit, LineBook, "
                           "LineCounted, (SELECT Min(ProductPriceIn) FROM Product WHERE ProductSerial = "
                           "LineSerial AND ProductIndex > 1) AS Price, (SELECT count(*) FROM Product WHERE "
                           "ProductSerial = LineSerial AND ProductIndex > 1) AS Present FROM StockCountLine "
                           "WHERE LineCount = ? ORDER BY LineClass, LineSerial, LineIndex"),
            {count})) {
        outcome = q.outcome();
        return out;
    }
    outcome = Outcome::success();
    while (q.next()) {
        const QVariant counted = q.value(QStringLiteral("LineCounted"));
        const double book = q.number(QStringLiteral("LineBook"));
        const double price = q.number(QStringLiteral("Price"));
        QVariant diff, value;
        // Only counted lines get a difference and a value. For example, book 10, counted 7.5 and
        // price 4.00 give diff −2.5 and value −10.00; an uncounted line keeps both null.
        if (!counted.isNull()) {
            diff = round3(counted.toDouble() - book);
            value = round2(diff.toDouble() * price);
        }
        out.rows << QVariantList{q.integer(QStringLiteral("LineIndex")),
                                 q.text(QStringLiteral("LineSerial")),
                                 q.text(QStringLiteral("LineClass")),
                                 q.text(QStringLiteral("LineName")),
                                 q.text(QStringLiteral("LineType")),
                                 q.text(QStringLiteral("LineUnit")),
                                 book,
                                 counted.isNull() ? QVariant() : QVariant(counted.toDouble()),
                                 diff,
                                 price,
                                 value,
                                 q.integer(QStringLiteral("Present")) == 0 ? 1 : 0};
    }
    return out;
}

double Totals::net() const
{
    return round2(gain + loss);
}

// Expects the rows of lines(). Uncounted lines are tallied apart, positive values add to gain and
// all others to loss, which stays zero or negative. For example, 6.00, −10.00, 0 and one uncounted
// line give gain 6.00, loss −10.00, uncounted 1 and net −4.00.
Totals totals(const RowSet &rows)
{
    Totals t;
    const int value = rows.columnIndex(QStringLiteral("LineValue"));
    const int counted = rows.columnIndex(QStringLiteral("LineCounted"));
    for (const QVariantList &r : rows.rows) {
        if (r.at(counted).isNull()) {
            ++t.uncounted;
            continue;
        }
        const double v = r.at(value).toDouble();
        if (v > 0)
            t.gain += v;
        else
            t.loss += v;
    }
    // Rounded once, after summing.
    t.gain = round2(t.gain);
    t.loss = round2(t.loss);
    return t;
}

QString productForCode(Database &db, const QString &code, Outcome &outcome)
{
    const QString c = code.trimmed();
    Query q(db);
    // A product's number first, then a manufacturer's or in-store barcode.
    const QVariant v =
        q.scalar(QStringLiteral(
                     "SELECT ProductSerial FROM Product WHERE (ProductSerial = ? OR ProductBarcode = ?) AND "
                     "ProductIndex > 1 ORDER BY CASE WHEN ProductSerial = ? THEN 0 ELSE 1 END, ProductIndex"),
                 {c, c, c}, QVariant());
    outcome = q.outcome();
    // A blank code gives an empty serial whatever the query returned, and callers treat an empty
    // serial as an unknown code.
    return c.isEmpty() ? QString() : v.toString();
}

namespace {

// Inside a writing transaction: refuses unless the count is open and holds the
// product, and the product still exists.
Outcome checkEntry(Database &db, qint64 count, const QString &serial)
{
    Outcome o;
    // A failed state read returns its own error, and a missing or non-open count gives
    // kMsgCountGone.
    if (stateOf(db, count, o) != kStateOpen)
        return o ? Outcome::fail(kMsgCountGone) : o;
    Query q(db);
    const QVariant line = q.scalar(
        QStringLiteral("SELECT LineIndex FROM StockCountLine WHERE LineCount = ? AND LineSerial = ?"),
        {count, serial}, QVariant());
    if (!q.outcome())
        return q.outcome();
    // The null default means there is no line, because the product was outside the count's
    // selection.
    if (!line.isValid())
        return Outcome::fail(kMsgNotInCount.arg(serial));
    const QVariant present = q.scalar(
        QStringLiteral("SELECT ProductIndex FROM Product WHERE ProductSerial = ? AND ProductIndex > 1"),
        {serial}, QVariant());
    if (!q.outcome())
        return q.outcome();
    // A product deleted after the start can no longer be counted.
    if (!present.isValid())
        return Outcome::fail(kMsgProductGone.arg(serial));
    return Outcome::success();
}

} // namespace

Outcome setCounted(Database &db, qint64 count, const QString &serial, const QString &typed)
{
    QString message;
    // The input is parsed before the transaction, so bad input never opens one.
    const auto value = readCounted(typed, message);
    if (!value)
        return Outcome::fail(message);
    Transaction t(db);
    if (!t.active())
        return t.outcome();
    if (Outcome o = checkEntry(db, count, serial); !o)
        return o;
    Outcome read;
    // Before and after are read inside the same transaction, so the journal records the values as
    // stored.
    const QVariant before = countedNow(db, count, serial, read);
    if (!read)
        return read;
    Query q(db);
    // A null is bound as a null of type double, so LineCounted becomes NULL and the line reads as
    // uncounted again.
    if (q.exec(QStringLiteral(
                   "UPDATE StockCountLine SET LineCounted = ? WHERE LineCount = ? AND LineSerial = ?"),
               {value->isNull() ? QVariant(QMetaType::fromType<double>()) : *value, count, serial}) < 0)
        return q.outcome();
    const QVariant after = countedNow(db, count, serial, read);
    if (!read)
        return read;
    // Typing the current value again writes no journal entry.
    if (before != after)
        if (Outcome o = journalCounted(db, count, serial, before, after); !o)
            return o;
    if (!t.commit())
        return t.outcome();
    return Outcome::success();
}

Outcome scan(Database &db, qint64 count, const QString &code, const QString &step, QString *serialOut)
{
    QString message;
    // An empty step counts one unit. Any other step passes the same check as a typed quantity, so
    // negative steps are refused.
    const auto add = readCounted(step.trimmed().isEmpty() ? QStringLiteral("1") : step, message);
    if (!add)
        return Outcome::fail(message);
    Outcome o;
    // The code is resolved before the transaction; an empty result means no product matched it.
    const QString serial = productForCode(db, code, o);
    if (!o)
        return o;
    if (serial.isEmpty())
        return Outcome::fail(kMsgUnknownCode.arg(code.trimmed()));
    Transaction t(db);
    if (!t.active())
        return t.outcome();
    if (o = checkEntry(db, count, serial); !o)
        return o;
    const QVariant before = countedNow(db, count, serial, o);
    if (!o)
        return o;
    Query q(db);
    // Coalesce starts an uncounted line from zero, so three scans of step 1 give 3, and a step of
    // 2.5 on 3 gives 5.5.
    if (q.exec(QStringLiteral("UPDATE StockCountLine SET LineCounted = Coalesce(LineCounted, 0) + ? WHERE "
                              "LineCount = ? AND LineSerial = ?"),
               {add->toDouble(), count, serial}) < 0)
        return q.outcome();
    const QVariant after = countedNow(db, count, serial, o);
    if (!o)
        return o;
    // Unlike setCounted, every scan is journalled.
    if (o = journalCounted(db, count, serial, before, after); !o)
        return o;
    if (!t.commit())
        return t.outcome();
    // Written only after the commit succeeded.
    if (serialOut)
        *serialOut = serial;
    return Outcome::success();
}

Outcome finish(Database &db, qint64 count, const QString &user, const QDate &today, Finished &out)
{
    // Reset so that a failure leaves no bill, serial, line count or totals.
    out = {};
    Transaction t(db);
    if (!t.active())
        return t.outcome();
    Outcome o;
    // The state is read inside the transaction, so a count already finished or cancelled is
    // refused with kMsgCountGone.
    const auto c = info(db, count, o);
    if (!o)
        return o;
    if (!c || c->state != kStateOpen)
        return Outcome::fail(kMsgCountGone);
    const QJsonObject before = countRow(db, count, o);
    if (!o)
        return o;

    // The book quantity as of the count date, read now: a bill entered during
    // the count with an earlier date is part of the book the count corrects,
    // and one dated later stays on top of the counted quantity.
    Query q(db);
    // The join to Product drops lines whose product was deleted, and uncounted lines are skipped.
    // Neither gets a posting, and both keep their stored LineBook.
    if (!q.open(
            QStringLiteral(
                "SELECT LineSerial, LineName, LineType, LineUnit, LineCounted, ProductClass, ProductPriceIn, "
                "Round(ProductOriginal + Coalesce(T.Total, 0), 3) AS Book FROM StockCountLine "
                "JOIN Product ON ProductSerial = LineSerial AND ProductIndex > 1 "
                "LEFT JOIN (SELECT StoreSerial, Sum(StoreNumber) AS Total FROM Store JOIN Bill ON "
                "Bill.BillIndex = Store.StoreBill WHERE Bill.BillCreateTime < ? AND StoreSerial IN (SELECT "
                "LineSerial FROM StockCountLine WHERE LineCount = ?) GROUP BY StoreSerial) T ON "
                "T.StoreSerial = LineSerial WHERE LineCount = ? AND LineCounted IS NOT NULL "
                "ORDER BY LineClass, LineSerial"),
            {toSqlDate(c->date.addDays(1)), count, count}))
        return q.outcome();
    // One posting per product with a non-zero difference, signed so that a positive quantity is a
    // gain.
    struct Post {
        QString serial, cls, name, type, unit;
        double quantity, price;
    };
    QList<Post> posts;
    QList<std::pair<QString, double>> books;
    QSet<QString> seen;
    while (q.next()) {
        const QString serial = q.text(QStringLiteral("LineSerial"));
        if (seen.contains(serial)) // two products under one number: counted once
            continue;
        seen.insert(serial);
        // Every counted product's book is kept, even with no difference, to be written back below.
        books << std::pair{serial, q.number(QStringLiteral("Book"))};
        const double diff =
            round3(q.number(QStringLiteral("LineCounted")) - q.number(QStringLiteral("Book")));
        // The difference is rounded to three places first, so float remainders below that never
        // post.
        if (diff == 0.0)
            continue;
        posts << Post{serial,
                      q.text(QStringLiteral("ProductClass")),
                      q.text(QStringLiteral("LineName")),
                      q.text(QStringLiteral("LineType")),
                      q.text(QStringLiteral("LineUnit")),
                      diff,
                      q.number(QStringLiteral("ProductPriceIn"))};
    }

    Query w(db);
    if (!posts.isEmpty()) {
        goods::GoodsBillService bills(db, today);
        Outcome proposed;
        // The proposed serial is dated on the count date and stepped with nextSerial while a live
        // bill already uses it, for at most 1000 tries.
        QString serial = bills.proposeSerial(goods::kKindCount, c->date, proposed);
        if (!proposed)
            return proposed;
        for (int tries = 0; tries < 1000; ++tries) {
            const QVariant used =
                w.scalar(QStringLiteral("SELECT BillIndex FROM Bill WHERE BillSerial = ? AND BillIndex > 1"),
                         {serial});
            if (!w.outcome())
                return w.outcome();
            if (!used.isValid())
                break;
            serial = nextSerial(serial);
        }
        // Line values are unsigned amounts at purchase price, and the bill sum adds gains and
        // subtracts losses. For example, +2 at 3.00 and −1.5 at 4.00 give 6.00 each, so BillSum is
        // 0.00, gain 6.00 and loss −6.00.
        double value = 0;
        for (const Post &p : posts) {
            const double v = round2(std::abs(p.quantity) * p.price);
            value += p.quantity < 0 ? -v : v;
            if (p.quantity < 0)
                out.totals.loss -= v;
            else
                out.totals.gain += v;
        }
        // The bill is dated on the count date, recorded today and settled with no money. Its
        // remark names the count and its scope.
        const qint64 bill =
            w.insert(QStringLiteral("Bill"),
                     {{"BillKind", goods::kKindCount},
                      {"BillSerial", serial},
                      {"BillCreateTime", c->date},
                      {"BillRecordTime", today},
                      {"BillUser", QString()},
                      {"BillSum", round2(value)},
                      {"BillMoney", 0.0},
                      {"BillRemark", QStringLiteral("第 %1 号盘点（%2）").arg(count).arg(c->scope)},
                      {"BillState", goods::kStateSettled},
                      {"BillPower", user}});
        if (bill < 0)
            return w.outcome();
        QList<qint64> lineKeys;
        for (const Post &p : posts) {
            // StoreNumber keeps the sign and StoreSum the unsigned amount; the reports rebuild the
            // signed value from the two.
            const qint64 line =
                w.insert(QStringLiteral("Store"), {{"StoreBill", bill},
                                                   {"StoreSerial", p.serial},
                                                   {"StoreClass", p.cls},
                                                   {"StoreName", p.name},
                                                   {"StoreType", p.type},
                                                   {"StoreUnit", p.unit},
                                                   {"StoreNumber", p.quantity},
                                                   {"StorePrice", p.price},
                                                   {"StoreSum", round2(std::abs(p.quantity) * p.price)},
                                                   {"StoreRemark", QString()}});
            if (line < 0)
                return w.outcome();
            lineKeys << line;
        }
        // The bill and its lines are journalled in this same transaction, in the form the bill
        // editor's saves leave them.
        if (Outcome j = journalPosted(db, bill, serial, lineKeys); !j)
            return j;
        out.bill = bill;
        out.serial = serial;
        out.lines = int(posts.size());
        out.totals.gain = round2(out.totals.gain);
        out.totals.loss = round2(out.totals.loss);
    }
    // The count keeps the book quantities its differences were taken from.
    for (const auto &[serial, book] : books)
        if (w.exec(QStringLiteral(
                       "UPDATE StockCountLine SET LineBook = ? WHERE LineCount = ? AND LineSerial = ?"),
                   {book, count, serial}) < 0)
            return w.outcome();
    // CountBill stays 0 when nothing was posted, and the message below then reads
    // kMsgNoDifference.
    if (w.exec(QStringLiteral("UPDATE StockCount SET CountState = ?, CountFinished = ?, CountBill = ? WHERE "
                              "CountIndex = ?"),
               {kStateDone, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                out.bill, count}) < 0)
        return w.outcome();
    // The journal entry pairs the row read before any write with the finished row.
    const QJsonObject after = countRow(db, count, o);
    if (!o)
        return o;
    if (o = journalCount(db, history::kActionEdit, count, before, after); !o)
        return o;
    if (!t.commit())
        return t.outcome();
    Outcome done = Outcome::success();
    done.message = out.bill ? kMsgPosted.arg(out.serial).arg(out.lines) : kMsgNoDifference;
    return done;
}

Outcome cancel(Database &db, qint64 count)
{
    Transaction t(db);
    if (!t.active())
        return t.outcome();
    Outcome o;
    // Only an open count can be cancelled; the prior row is journalled as `before` with an empty
    // `after`.
    if (stateOf(db, count, o) != kStateOpen)
        return o ? Outcome::fail(kMsgCountGone) : o;
    const QJsonObject before = countRow(db, count, o);
    if (!o)
        return o;
    Query q(db);
    // Lines are deleted before their count; if either delete fails, the error is returned without
    // committing.
    if (q.exec(QStringLiteral("DELETE FROM StockCountLine WHERE LineCount = ?"), {count}) < 0 ||
        q.exec(QStringLiteral("DELETE FROM StockCount WHERE CountIndex = ?"), {count}) < 0)
        return q.outcome();
    if (o = journalCount(db, history::kActionDelete, count, before, {}); !o)
        return o;
    if (!t.commit())
        return t.outcome();
    return Outcome::success();
}

// Finds the done count whose CountBill is `bill` and sets it back to open, with CountFinished
// cleared and CountBill 0. It opens no transaction of its own.
Outcome reopenForDeletedBill(Database &db, qint64 bill)
{
    // A set not yet brought up to date has no counts.
    if (bill <= 1 || !db.hasTable(QStringLiteral("StockCount")))
        return Outcome::success();
    Query q(db);
    const QVariant key =
        q.scalar(QStringLiteral("SELECT CountIndex FROM StockCount WHERE CountBill = ? AND CountState = ?"),
                 {bill, kStateDone}, QVariant());
    if (!q.outcome())
        return q.outcome();
    // When no done count posted this bill, nothing changes.
    if (!key.isValid())
        return Outcome::success();
    const qint64 count = key.toLongLong();
    Outcome o;
    const QJsonObject before = countRow(db, count, o);
    if (!o)
        return o;
    // LineCounted and LineBook are left as they are, so a later finish reuses the counted
    // quantities and recomputes the book.
    if (q.exec(QStringLiteral("UPDATE StockCount SET CountState = ?, CountFinished = '', CountBill = 0 WHERE "
                              "CountIndex = ?"),
               {kStateOpen, count}) < 0)
        return q.outcome();
    const QJsonObject after = countRow(db, count, o);
    if (!o)
        return o;
    return journalCount(db, history::kActionEdit, count, before, after);
}

} // namespace th::stockcount
