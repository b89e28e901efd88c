/*
 * Builds and checks record stamps: a SHA-1 digest over the text of every column of a row, read by
 * a plain select on its key, or, for a bill, over its row and its ordered lines read together in
 * one batch. Each value goes in length-prefixed and followed by a separator byte, and each row is
 * followed by a row marker, so that text cannot shift across value or row boundaries and still
 * hash the same. check() and checkBill() take a fresh digest and compare it with the one kept when
 * the record was opened.
 */
#include "core/db/rowstamp.h"

#include "core/db/query.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>

namespace th::rowstamp {

namespace {

void addValue(QCryptographicHash &h, const QVariant &v)
{
    // Invalid and null values share one fixed marker that no length-prefixed text can produce, so
    // a null never hashes like an empty string.
    if (!v.isValid() || v.isNull()) {
        h.addData(QByteArrayView("\x01N\x1f"));
        return;
    }
    QByteArray text;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Seventeen significant digits give every distinct double distinct text; 0.1, for example,
        // goes in as 0.10000000000000001.
        text = QByteArray::number(v.toDouble(), 'g', 17);
        break;
    case QMetaType::QByteArray:
        text = v.toByteArray();
        break;
    case QMetaType::QDate:
        text = v.toDate().toString(Qt::ISODate).toUtf8();
        break;
    case QMetaType::QDateTime:
        text = v.toDateTime().toString(Qt::ISODateWithMs).toUtf8();
        break;
    default:
        text = v.toString().toUtf8();
    }
    // The length prefix keeps value boundaries exact: the text ab goes in as 2:ab followed by the
    // separator.
    h.addData(QByteArray::number(text.size()));
    h.addData(QByteArrayView(":"));
    h.addData(text);
    h.addData(QByteArrayView("\x1f"));
}

void addRows(QCryptographicHash &h, const RowSet &r)
{
    for (const QVariantList &row : r.rows) {
        for (const QVariant &v : row)
            addValue(h, v);
        h.addData(QByteArrayView("\x1e"));
    }
}

// Adds every row of `sql`; false when it cannot be read. `rows` counts them.
bool addRows(QCryptographicHash &h, Database &db, const QString &sql, const Binds &binds, Outcome *outcome,
             int *rows)
{
    Query q(db);
    const RowSet r = q.fetch(sql, binds);
    if (!q.outcome()) {
        if (outcome)
            *outcome = q.outcome();
        return false;
    }
    addRows(h, r);
    *rows = r.size();
    return true;
}

QString rowSql(const QString &table, const QString &keyColumn)
{
    return QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table, keyColumn);
}

Outcome compare(const QByteArray &now, const QByteArray &expected, const Outcome &read, bool *gone)
{
    if (gone)
        *gone = false;
    // A failed read wins: its outcome is returned as it is, and gone stays false.
    if (!read)
        return read;
    // An empty digest after a good read means no row was found, so the record counts as gone; of()
    // also returns empty with success for a table or key name that is not plain.
    if (now.isEmpty()) {
        if (gone)
            *gone = true;
        return Outcome::success();
    }
    return now == expected ? Outcome::success() : Outcome::fail(kMsgChangedElsewhere);
}

} // namespace

QByteArray of(Database &db, const QString &table, const QString &keyColumn, const QVariant &key,
              Outcome *outcome)
{
    if (outcome)
        *outcome = Outcome::success();
    if (!Query::isIdentifier(table) || !Query::isIdentifier(keyColumn))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha1);
    int rows = 0;
    // Zero rows give an empty digest rather than the digest of nothing, and callers use that to
    // tell that a row is missing.
    if (!addRows(h, db, rowSql(table, keyColumn), {key}, outcome, &rows) || rows == 0)
        return {};
    return h.result();
}

QPair<int, int> addBillReads(Batch &batch, qint64 billIndex)
{
    const int bill = batch.add(rowSql(QStringLiteral("Bill"), QStringLiteral("BillIndex")), {billIndex});
    const int lines =
        batch.add(QStringLiteral("SELECT * FROM Store WHERE StoreBill = ? ORDER BY StoreIndex"), {billIndex});
    return {bill, lines};
}

QByteArray ofBillRows(const RowSet &bill, const RowSet &lines)
{
    if (bill.isEmpty())
        return {};
    QCryptographicHash h(QCryptographicHash::Sha1);
    addRows(h, bill);
    // A marker between the bill row and its lines keeps the two parts apart in the digest.
    h.addData(QByteArrayView("\x1d"));
    addRows(h, lines);
    return h.result();
}

QByteArray ofBill(Database &db, qint64 billIndex, Outcome *outcome)
{
    // Both reads in one round trip.
    Batch b(db);
    const auto [bill, lines] = addBillReads(b, billIndex);
    const bool read = b.run(kMsgOpenFailed);
    if (outcome)
        *outcome = b.outcome();
    return read ? ofBillRows(b.rows(bill), b.rows(lines)) : QByteArray();
}

Outcome check(Database &db, const QString &table, const QString &keyColumn, const QVariant &key,
              const QByteArray &expected, bool *gone)
{
    if (gone)
        *gone = false;
    if (expected.isEmpty())
        return Outcome::success();
    Outcome read;
    const QByteArray now = of(db, table, keyColumn, key, &read);
    return compare(now, expected, read, gone);
}

Outcome checkBill(Database &db, qint64 billIndex, const QByteArray &expected, bool *gone)
{
    if (gone)
        *gone = false;
    if (expected.isEmpty())
        return Outcome::success();
    Outcome read;
    const QByteArray now = ofBill(db, billIndex, &read);
    return compare(now, expected, read, gone);
}

} // namespace th::rowstamp
