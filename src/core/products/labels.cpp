/*
 * Builds the rows that price label templates print, one row per label. Every row comes from
 * labelRow, which fixes the columns to the order columns() names. forProducts labels the product
 * numbers given. forBill labels each line of a bill, once per unit, and looks up the bill
 * partner's special price. repeated multiplies an existing set of rows. The product query
 * kProductSql is shared by both builders.
 */
#include "core/products/labels.h"

#include "core/db/query.h"

#include <cmath>

namespace th::labels {

namespace {

// Rows at index 1 or below are left out. When a number occurs twice, the row with the lowest index
// is the one read.
const QString kProductSql =
    QStringLiteral("SELECT ProductIndex, ProductSerial, ProductName, ProductType, ProductUnit, "
                   "ProductPriceOut, ProductBarcode "
                   "FROM Product WHERE ProductIndex > 1 AND ProductSerial = ? ORDER BY ProductIndex");

QVariantList labelRow(const QString &serial, const QString &name, const QString &type, const QString &unit,
                      double price, const QString &barcode)
{
    // A product without a barcode prints its number as Code 128. A barcode of its own is marked
    // "auto", so the template picks its symbology.
    return {serial,
            name,
            type,
            unit,
            price,
            barcode.isEmpty() ? serial : barcode,
            barcode.isEmpty() ? QStringLiteral("code128") : QStringLiteral("auto")};
}

} // namespace

QStringList columns()
{
    return {QStringLiteral("LabelSerial"),   QStringLiteral("LabelName"),  QStringLiteral("LabelType"),
            QStringLiteral("LabelUnit"),     QStringLiteral("LabelPrice"), QStringLiteral("LabelBarcode"),
            QStringLiteral("LabelSymbology")};
}

RowSet forProducts(Database &db, const QStringList &serials, Outcome &outcome)
{
    RowSet out;
    out.columns = columns();
    Query q(db);
    for (const QString &serial : serials) {
        // Any failure discards the labels already built and returns an empty set.
        if (!q.open(kProductSql, {serial})) {
            outcome = q.outcome();
            return {};
        }
        if (!q.next()) {
            outcome = Outcome::fail(QStringLiteral("找不到货品“%1”").arg(serial));
            return {};
        }
        out.rows << labelRow(serial, q.text(QStringLiteral("ProductName")),
                             q.text(QStringLiteral("ProductType")), q.text(QStringLiteral("ProductUnit")),
                             q.number(QStringLiteral("ProductPriceOut")),
                             q.text(QStringLiteral("ProductBarcode")));
    }
    outcome = Outcome::success();
    return out;
}

RowSet forBill(Database &db, qint64 billIndex, Outcome &outcome)
{
    Query q(db);
    // The scalar is an invalid QVariant when no bill matches; that case is told apart from a query
    // error below.
    const QVariant partner = q.scalar(
        QStringLiteral("SELECT BillUser FROM Bill WHERE BillIndex = ? AND BillIndex > 1"), {billIndex});
    if (!q.outcome().ok) {
        outcome = q.outcome();
        return {};
    }
    if (!partner.isValid()) {
        outcome = Outcome::fail(QStringLiteral("找不到要打印的单据"));
        return {};
    }
    const RowSet lines = q.fetch(
        QStringLiteral(
            "SELECT StoreSerial, StoreName, StoreType, StoreUnit, StoreNumber FROM Store WHERE StoreBill = ? "
            "ORDER BY StoreIndex"),
        {billIndex});
    if (!q.outcome().ok) {
        outcome = q.outcome();
        return {};
    }
    RowSet out;
    out.columns = columns();
    for (const QVariantList &line : lines.rows) {
        const QString serial = line[0].toString();
        QString name = line[1].toString(), type = line[2].toString(), unit = line[3].toString(), barcode;
        double price = 0;
        // When the product is gone, the label keeps the line's name, spec and unit, with price 0
        // and no barcode, so it prints the number as Code 128.
        if (!q.open(kProductSql, {serial})) {
            outcome = q.outcome();
            return {};
        }
        if (q.next()) {
            name = q.text(QStringLiteral("ProductName"));
            type = q.text(QStringLiteral("ProductType"));
            unit = q.text(QStringLiteral("ProductUnit"));
            price = q.number(QStringLiteral("ProductPriceOut"));
            barcode = q.text(QStringLiteral("ProductBarcode"));
            // The partner is matched by CustomerName against BillUser, and the product by
            // ProductIndex, the first column of kProductSql. The lowest PriceIndex wins, and a
            // NULL PriceValue keeps the sale price.
            const QVariant special = q.scalar(
                QStringLiteral("SELECT PriceValue FROM Price JOIN Customer ON CustomerIndex = PriceCustomer "
                               "WHERE CustomerName = ? AND PriceProduct = ? ORDER BY PriceIndex"),
                {partner, q.raw().value(0)});
            if (special.isValid() && !special.isNull())
                price = special.toDouble();
        }
        // A part unit still needs its label; a tiny rounding remainder does not.
        const int units = std::max(1, int(std::ceil(std::fabs(line[4].toDouble()) - 1e-6)));
        const QVariantList row = labelRow(serial, name, type, unit, price, barcode);
        for (int i = 0; i < units; ++i)
            out.rows << row;
    }
    outcome = Outcome::success();
    return out;
}

// A copies value below 1 still yields each row once.
RowSet repeated(const RowSet &rows, int copies)
{
    RowSet out;
    out.columns = rows.columns;
    for (const QVariantList &r : rows.rows)
        for (int i = 0; i < std::max(1, copies); ++i)
            out.rows << r;
    return out;
}

} // namespace th::labels
