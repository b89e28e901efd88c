/*
 * Test helpers that build a scratch book database and insert rows straight into its tables.
 * BookFixture copies a staged database file into m_dir, opens it under a unique connection name
 * and records in m_ok whether that worked. Each add method then inserts one row with a Query
 * (addBill also inserts its Store lines) and returns the id that Query::insert gives back. Callers
 * pass those ids on as links, such as the bill argument of addMoney. asLines turns a RowSet into
 * one text line per row.
 */
#include "core/support/cardsfixture.h"

#include "core/common/numbers.h"
#include "core/db/query.h"

#include <QFile>
#include <QUuid>

namespace th::test {

// Each row becomes the toString values of its cells joined by '|'. For example, a row holding 1,
// "A" and 2.5 gives "1|A|2.5", and an invalid value becomes an empty cell.
QStringList asLines(const RowSet &set)
{
    QStringList out;
    for (const QVariantList &r : set.rows) {
        QStringList cells;
        for (const QVariant &v : r)
            cells << v.toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

BookFixture::BookFixture()
{
    const QString path = m_dir.filePath(QStringLiteral("book.ddb"));
    // If the copy fails, the constructor returns without creating or opening any database.
    if (!QFile::copy(QStringLiteral(TH_STAGE_DIR "/TallyShare.dll"), path))
        return;
    // QFile::copy carries over the source file's permissions, so owner read and write are set to
    // make sure the scratch copy can be written.
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // A fresh UUID in the connection name lets several fixtures open their own databases in one
    // process.
    m_db = std::make_unique<Database>(QStringLiteral("fixture-") + QUuid::createUuid().toString());
    m_ok = m_db->open(path).ok;
    if (m_ok) {
        // A scratch copy: no need to wait for the disk on every row.
        Query q(*m_db);
        q.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    }
}

BookFixture::~BookFixture() = default;

qint64 BookFixture::addProduct(const QString &serial, const QString &name, double original, double priceIn,
                               int warn, const QString &cls, const QString &type)
{
    Query q(*m_db);
    return q.insert(QStringLiteral("Product"), {{"ProductSerial", serial},
                                                {"ProductName", name},
                                                {"ProductClass", cls},
                                                {"ProductType", type},
                                                {"ProductOriginal", original},
                                                {"ProductPriceIn", priceIn},
                                                {"ProductWarnNum", warn}});
}

qint64 BookFixture::addPartner(const QString &name, int type, double owe, const QString &region,
                               const QString &power)
{
    Query q(*m_db);
    return q.insert(QStringLiteral("Customer"), {{"CustomerName", name},
                                                 {"CustomerType", type},
                                                 {"CustomerOwe", owe},
                                                 {"CustomerRegion", region},
                                                 {"CustomerPower", power}});
}

qint64 BookFixture::addAccount(const QString &name, double base, const QString &power)
{
    Query q(*m_db);
    return q.insert(QStringLiteral("Account"),
                    {{"AccountName", name}, {"AccountBase", base}, {"AccountPower", power}});
}

qint64 BookFixture::addBill(const QString &kind, const QDate &date, const QString &user,
                            const QList<Line> &lines, const QString &state, double deposit,
                            const QString &power)
{
    // The two kinds named here bring stock in. For them the bill sum is stored negative and the
    // line quantities positive; every other kind is the reverse.
    const bool stockIn = kind == QStringLiteral("采购进货单") || kind == QStringLiteral("销售退货单");
    double total = 0;
    for (const Line &l : lines)
        total += l.amount;
    Query q(*m_db);
    // The serial is "B" plus the Julian day of the date, so two bills on the same date get the
    // same serial. Worked example: lines of 12.5 and 7.5 total 20, which is stored as -20 for a
    // stock-in kind and 20 otherwise, after rounding half-even to 2 places.
    const qint64 bill =
        q.insert(QStringLiteral("Bill"), {{"BillKind", kind},
                                          {"BillSerial", QStringLiteral("B%1").arg(date.toJulianDay())},
                                          {"BillCreateTime", date},
                                          {"BillRecordTime", date},
                                          {"BillUser", user},
                                          {"BillSum", roundHalfEven(stockIn ? -total : total, 2)},
                                          {"BillMoney", deposit},
                                          {"BillState", state},
                                          {"BillPower", power}});
    // The unit price is amount / quantity, so 30 over 4 gives 7.5; a zero quantity stores price 0
    // instead of dividing by zero. StoreSum keeps the amount as given, whatever the direction.
    for (const Line &l : lines)
        q.insert(QStringLiteral("Store"), {{"StoreBill", bill},
                                           {"StoreSerial", l.serial},
                                           {"StoreNumber", stockIn ? l.quantity : -l.quantity},
                                           {"StorePrice", l.quantity == 0 ? 0 : l.amount / l.quantity},
                                           {"StoreSum", l.amount}});
    return bill;
}

qint64 BookFixture::addMoney(int nature, qint64 account, const QDate &date, const QString &user,
                             double amount, const QString &power, qint64 bill)
{
    Query q(*m_db);
    // The sign of amount picks the income or expense kind. For example, 50 gives MoneyIn 50 and
    // MoneyOut 0, while -20 gives MoneyIn 0 and MoneyOut 20. MoneySum keeps the signed amount.
    return q.insert(QStringLiteral("MoneyTable"),
                    {{"MoneyKind", amount >= 0 ? QStringLiteral("财务收入单") : QStringLiteral("财务支出单")},
                     {"MoneyNature", nature},
                     {"MoneyAccount", account},
                     {"MoneyBill", bill},
                     {"MoneySerial", QStringLiteral("M")},
                     {"MoneyCreateTime", date},
                     {"MoneyRecordTime", date},
                     {"MoneyUser", user},
                     {"MoneyIn", amount >= 0 ? amount : 0.0},
                     {"MoneyOut", amount < 0 ? -amount : 0.0},
                     {"MoneySum", amount},
                     {"MoneyType", QStringLiteral("货款")},
                     {"MoneyToken", QStringLiteral("现金")},
                     {"MoneyPower", power}});
}

} // namespace th::test
