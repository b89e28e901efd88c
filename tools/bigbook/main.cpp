// Writes a realistic ten-year account set for the benchmarks: 5,000 products,
// 2,000 partners, 150,000 goods bills with 600,000 lines, 100,000 money bills
// and 5 accounts, posted by the program's sign rules, starting from a copy of
// the blank template.
//   th_bigbook <TallyShare.dll> <out.ddb> [--scale <factor>]   (0 < factor <= 20)
#include "core/common/numbers.h"
#include "core/db/query.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

using namespace th;

namespace {

// Builds a benchmark database by copying a template file and then filling it, inside one
// transaction, with users, accounts, products, partners, goods bills with their store lines, and
// money bills. Sizes come from Sizes, optionally scaled from the command line. Every random choice
// comes from one fixed-seed generator, so a given run date always yields the same data. Bills and
// loose money bills are spaced evenly over the years ending today, in insertion order. Bill and
// money serials share one per-stem counter, and each deposit row carries the key of the bill it
// belongs to, so a bill must be written before its deposit.
const QString kBuy = QStringLiteral("采购进货单");
const QString kBuyReturn = QStringLiteral("采购退货单");
const QString kSale = QStringLiteral("销售出货单");
const QString kSaleReturn = QStringLiteral("销售退货单");

// Default sizes for scale 1; only products, partners, bills and money are scaled, so linesPerBill
// and years stay fixed at any scale.
struct Sizes {
    int products = 5000;
    int customers = 1400;
    int suppliers = 600;
    int bills = 150000;
    int linesPerBill = 4; // 600,000 lines
    int money = 100000;
    int years = 10;
};

struct ProductRow {
    QString serial, cls, name, type, unit;
    double in, out;
};

// Binds values by position in list order, so the list must match the prepared statement's
// placeholders one for one; prints the driver error and returns false when exec fails.
bool run(QSqlQuery &q, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, Query::toStored(values[i]));
    if (!q.exec()) {
        std::fprintf(stderr, "th_bigbook: %s\n", qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

// Joins the prefix, the date as yyMMdd and zeroPadded(n, 2); for example prefix JH, n 3 and a date
// with yyMMdd 240115 give JH24011503.
QString serialOf(const QString &prefix, const QDate &d, int n)
{
    return prefix + d.toString(QStringLiteral("yyMMdd")) + zeroPadded(n, 2);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The template and output paths are required; the scale option is read only as the third and
    // fourth arguments.
    if (argc < 3) {
        std::fprintf(stderr, "usage: th_bigbook <TallyShare.dll> <out.ddb> [--scale <factor>]\n");
        return 2;
    }
    Sizes n;
    // Example: factor 0.5 gives 2500 products, 700 customers, 300 suppliers, 75000 bills and 50000
    // money bills. Factor 0.001 hits every floor: 50, 14, 6, 100 and 100. A factor outside (0, 20]
    // or one that does not parse leaves the defaults.
    if (argc >= 5 && QByteArray(argv[3]) == "--scale") {
        const double f = QByteArray(argv[4]).toDouble();
        // Above 1 the same ten years hold more products, partners and bills.
        if (f > 0 && f <= 20) {
            n.products = qMax(50, int(n.products * f));
            n.customers = qMax(14, int(n.customers * f));
            n.suppliers = qMax(6, int(n.suppliers * f));
            n.bills = qMax(100, int(n.bills * f));
            n.money = qMax(100, int(n.money * f));
        }
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    // QFile::copy does not overwrite an existing file, so any old output is removed first.
    QFile::remove(out);
    if (!QFile::copy(QString::fromLocal8Bit(argv[1]), out)) {
        std::fprintf(stderr, "th_bigbook: cannot copy the template to %s\n", argv[2]);
        return 1;
    }
    // A copied file keeps the template's permissions, so owner write is set explicitly in case the
    // template is read-only.
    QFile(out).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    Database db(QStringLiteral("bigbook"));
    if (!db.open(out).ok)
        return 1;
    QElapsedTimer timer;
    timer.start();
    QSqlQuery pragma(db.handle());
    // Durability is traded for speed, since the output is a throwaway benchmark file rebuilt from
    // the template each run.
    pragma.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    pragma.exec(QStringLiteral("PRAGMA journal_mode = MEMORY"));
    pragma.finish();

    // A fixed seed makes the whole sequence of picks repeat between runs; only the dates move with
    // the current day.
    QRandomGenerator rng(20260101);
    // Returns a value in [0, bound), so every list passed to it must be non-empty.
    auto pick = [&](int bound) { return int(rng.bounded(bound)); };
    const QDate last = QDate::currentDate();
    // The span counts both ends: last minus ten years plus one day up to last, so days is 3652 or
    // 3653 depending on leap days.
    const QDate first = last.addYears(-n.years).addDays(1);
    const int days = int(first.daysTo(last)) + 1;

    // Every insert below runs inside this one transaction and becomes durable only through the
    // commit at the end.
    Transaction t(db);
    QSqlQuery q(db.handle());

    // Users who own the records.
    const QStringList users{QStringLiteral("张伟"), QStringLiteral("王芳"), QStringLiteral("李娜"),
                            QStringLiteral("刘洋"), QStringLiteral("财务主管")};
    q.prepare(QStringLiteral(
        "INSERT INTO Power (PowerName, PowerKey, PowerEnable, PowerBuy, PowerSell, PowerMoney, "
        "PowerStore, PowerSetting, PowerRange) VALUES (?,?,1,1,1,1,1,0,?)"));
    // Only the first four users get Power rows; the fifth appears only as the owner of the
    // accounts.
    for (int i = 0; i < 4; ++i)
        if (!run(q, {users[i], QString(), QStringLiteral("新增单据，修改单据")}))
            return 1;

    // Accounts.
    const QStringList accounts{QStringLiteral("现金"), QStringLiteral("工商银行"), QStringLiteral("建设银行"),
                               QStringLiteral("农业银行"), QStringLiteral("支付宝")};
    QVector<qint64> accountKeys;
    q.prepare(QStringLiteral("INSERT INTO Account (AccountName, AccountBase, AccountPower) VALUES (?,?,?)"));
    for (int i = 0; i < accounts.size(); ++i) {
        // Opening balances grow with position: 20000 for the first account up to 100000 for the
        // fifth.
        if (!run(q, {accounts[i], 20000.0 * (i + 1), users[4]}))
            return 1;
        // The generated keys are kept so money rows can point at a random account.
        accountKeys << q.lastInsertId().toLongLong();
    }

    // Products.
    const QStringList classes{QStringLiteral("小家电"),   QStringLiteral("照明灯具"),
                              QStringLiteral("电工电料"), QStringLiteral("五金工具"),
                              QStringLiteral("文具用品"), QStringLiteral("日用百货"),
                              QStringLiteral("厨房用品"), QStringLiteral("水暖器材")};
    const QStringList nouns{QStringLiteral("插座"), QStringLiteral("灯泡"),   QStringLiteral("电水壶"),
                            QStringLiteral("扳手"), QStringLiteral("钢笔"),   QStringLiteral("毛巾"),
                            QStringLiteral("菜刀"), QStringLiteral("水龙头"), QStringLiteral("电线"),
                            QStringLiteral("开关"), QStringLiteral("螺丝刀"), QStringLiteral("笔记本")};
    const QStringList brands{QStringLiteral("公牛"), QStringLiteral("欧普"),  QStringLiteral("美的"),
                             QStringLiteral("正泰"), QStringLiteral("得力"),  QStringLiteral("苏泊尔"),
                             QStringLiteral("九阳"), QStringLiteral("飞利浦")};
    const QStringList units{QStringLiteral("个"), QStringLiteral("只"), QStringLiteral("台"),
                            QStringLiteral("盒"), QStringLiteral("米"), QStringLiteral("把")};
    QVector<ProductRow> products;
    q.prepare(QStringLiteral(
        "INSERT INTO Product (ProductSerial, ProductClass, ProductName, ProductType, ProductUnit, "
        "ProductOriginal, ProductPriceIn, ProductPriceOut, ProductWarnNum, ProductPicture, "
        "ProductRemark) VALUES (?,?,?,?,?,?,?,?,?,'','')"));
    for (int i = 0; i < n.products; ++i) {
        ProductRow p;
        // Serials run P00001, P00002, and so on. The class cycles through the eight classes by
        // index, so product 9 is back in the first class.
        p.serial = QStringLiteral("P%1").arg(i + 1, 5, 10, QLatin1Char('0'));
        p.cls = classes[i % classes.size()];
        p.name = brands[pick(brands.size())] + nouns[pick(nouns.size())] + QString::number(i % 97);
        p.type = QStringLiteral("型号%1-%2").arg(pick(900) + 100).arg(QChar(u'A' + pick(26)));
        p.unit = units[pick(units.size())];
        // Purchase price ranges over 2.00 to 501.99. The sale price is a 15 to 54 percent markup:
        // an in price of 100.00 with pick 20 gives 135.00.
        p.in = roundHalfEven(2 + pick(50000) / 100.0, 2);
        p.out = roundHalfEven(p.in * (1.15 + pick(40) / 100.0), 2);
        // The original stock falls in 0 to 199 and the warning level in 0 to 29. Rows are also
        // kept in memory so bill lines can copy product fields without a lookup.
        if (!run(q, {p.serial, p.cls, p.name, p.type, p.unit, double(pick(200)), p.in, p.out, pick(30)}))
            return 1;
        products << p;
    }

    // Partners: customers and suppliers with their regions.
    const QStringList regions{QStringLiteral("西湖区"), QStringLiteral("拱墅区"), QStringLiteral("上城区"),
                              QStringLiteral("滨江区"), QStringLiteral("萧山区"), QStringLiteral("余杭区"),
                              QStringLiteral("富阳区"), QStringLiteral("临平区")};
    const QStringList shopWords{QStringLiteral("五金店"), QStringLiteral("超市"),
                                QStringLiteral("电器行"), QStringLiteral("装饰公司"),
                                QStringLiteral("便利店"), QStringLiteral("物业管理处")};
    QStringList customers;
    QStringList suppliers;
    q.prepare(
        QStringLiteral("INSERT INTO Customer (CustomerType, CustomerName, CustomerRegion, CustomerContact, "
                       "CustomerPhone, CustomerOwe, CustomerPower) VALUES (?,?,?,?,?,?,?)"));
    for (int i = 0; i < n.customers + n.suppliers; ++i) {
        // The first n.customers rows are customers, with type 1, and the rest are suppliers, with
        // type 0. Supplier numbering restarts at 0001.
        const bool customer = i < n.customers;
        const QString region = regions[pick(regions.size())];
        const QString name =
            customer ? region.left(2) + QStringLiteral("%1号").arg(i + 1) + shopWords[pick(shopWords.size())]
                     : QStringLiteral("供应商%1").arg(i - n.customers + 1, 4, 10, QLatin1Char('0')) +
                           brands[pick(brands.size())] + QStringLiteral("经销部");
        if (!run(q, {customer ? 1 : 0, name, region, QStringLiteral("联系人"),
                     QStringLiteral("0571-8800%1").arg(i, 4, 10, QLatin1Char('0')),
                     double(pick(5) == 0 ? pick(5000) : 0), users[pick(4)]}))
            return 1;
        (customer ? customers : suppliers) << name;
    }

    // Goods bills with their lines, in date order; some with a deposit tied to them.
    QSqlQuery bill(db.handle());
    bill.prepare(QStringLiteral(
        "INSERT INTO Bill (BillKind, BillSerial, BillCreateTime, BillRecordTime, BillUser, "
        "BillSum, BillMoney, BillRemark, BillState, BillPower) VALUES (?,?,?,?,?,?,?,'',?,?)"));
    QSqlQuery line(db.handle());
    line.prepare(QStringLiteral(
        "INSERT INTO Store (StoreBill, StoreSerial, StoreClass, StoreName, StoreType, StoreUnit, "
        "StoreNumber, StorePrice, StoreSum, StoreRemark) VALUES (?,?,?,?,?,?,?,?,?,'')"));
    QSqlQuery money(db.handle());
    money.prepare(QStringLiteral(
        "INSERT INTO MoneyTable (MoneyKind, MoneyNature, MoneyAccount, MoneyBill, MoneySerial, "
        "MoneyCreateTime, MoneyRecordTime, MoneyUser, MoneyIn, MoneyOut, MoneySum, MoneyReason, "
        "MoneyType, MoneyToken, MoneyRemark, MoneyPower) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,'',?)"));
    const QStringList reasons{QStringLiteral("货款"), QStringLiteral("订金"), QStringLiteral("房租"),
                              QStringLiteral("工资"), QStringLiteral("水电费")};
    const QStringList tokens{QStringLiteral("现金"), QStringLiteral("支票"), QStringLiteral("转帐")};
    int moneyWritten = 0;
    // Shared by bills and money rows. Stems differ by prefix and day, so each kind numbers its own
    // rows per day starting at 1.
    QHash<QString, int> running; // serial stem -> count
    // A non-negative amount becomes an SR income row (MoneyIn = amount); a negative one becomes a
    // ZC expense row (MoneyOut = -amount). MoneySum keeps the sign. Example: -500.00 gives MoneyIn
    // 0, MoneyOut 500.00, MoneySum -500.00. The user argument fills MoneyUser, and MoneyType gets
    // the same literal on every row.
    auto writeMoney = [&](int nature, qint64 billKey, const QDate &d, const QString &user, double amount) {
        const bool in = amount >= 0;
        const QString stem =
            (in ? QStringLiteral("SR") : QStringLiteral("ZC")) + d.toString(QStringLiteral("yyMMdd"));
        const int no = ++running[stem];
        ++moneyWritten;
        return run(money, {in ? QStringLiteral("财务收入单") : QStringLiteral("财务支出单"), nature,
                           accountKeys[pick(accountKeys.size())], billKey, stem + zeroPadded(no, 2), d, d,
                           user, in ? amount : 0.0, in ? 0.0 : -amount, amount, reasons[pick(reasons.size())],
                           QStringLiteral("货款"), tokens[pick(tokens.size())], users[pick(4)]});
    };

    const int depositEvery = 6; // one bill in six gets a deposit
    // Bills 0, 6, 12 and so on get deposits. For 150000 bills that is exactly 25000, the number
    // subtracted from the money total below.
    const int linkedMoney = n.bills / depositEvery;
    for (int b = 0; b < n.bills; ++b) {
        // The 64-bit product keeps b * days from overflowing at large scales (3,000,000 bills
        // times 3653 days exceeds int). Example: with 150000 bills over 3653 days, bill 0 falls on
        // first, bill 149999 falls on day 3652 (last), and about 41 bills share each day.
        const QDate d = first.addDays(qint64(b) * days / n.bills);
        const int roll = pick(100);
        // Rolls 0 to 34 give kBuy (35%), 35 to 39 kBuyReturn (5%), 40 to 91 kSale (52%) and 92 to
        // 99 kSaleReturn (8%).
        const QString kind = roll < 35 ? kBuy : roll < 40 ? kBuyReturn : roll < 92 ? kSale : kSaleReturn;
        const bool purchaseSide = kind == kBuy || kind == kBuyReturn;
        const bool stockIn = kind == kBuy || kind == kSaleReturn;
        const QString partner =
            purchaseSide ? suppliers[pick(suppliers.size())] : customers[pick(customers.size())];
        // The static hash is built once, on the first loop pass.
        static const QHash<QString, QString> prefixes{{kBuy, QStringLiteral("JH")},
                                                      {kBuyReturn, QStringLiteral("JT")},
                                                      {kSale, QStringLiteral("CH")},
                                                      {kSaleReturn, QStringLiteral("CT")}};
        const QString stem = prefixes[kind] + d.toString(QStringLiteral("yyMMdd"));
        const int no = ++running[stem];
        // Lines first in memory: the bill's total is their sum.
        struct L {
            // Points into products, which is no longer appended to, so the pointer stays valid
            // while the bill is written.
            const ProductRow *p;
            double qty, price, sum;
        } lines[8];
        int count = n.linesPerBill;
        double total = 0;
        for (int i = 0; i < count; ++i) {
            const ProductRow &p = products[pick(products.size())];
            // kBuy quantities run 10 to 99, kSale 1 to 12, and both return kinds 1 to 3.
            const double qty = kind == kBuy ? 10 + pick(90) : 1 + pick(kind == kSale ? 12 : 3);
            const double price = purchaseSide ? p.in : p.out;
            const double sum = roundHalfEven(qty * price, 2);
            lines[i] = {&p, qty, price, sum};
            total += sum;
        }
        // Stock-in kinds store a negative total: a kBuy whose lines sum to 1234.50 gets a BillSum
        // of -1234.50, while its lines keep positive sums.
        const double billSum = roundHalfEven(stockIn ? -total : total, 2);
        const bool deposit = b % depositEvery == 0;
        double depositAmount = 0;
        if (deposit)
            depositAmount = roundHalfEven(billSum * (0.3 + pick(70) / 100.0), 2);
        // Bills within the last 60 days always stay unsettled; older ones are settled with 80
        // percent chance.
        const bool settled = d.daysTo(last) > 60 && pick(10) < 8;
        if (!run(bill, {kind, stem + zeroPadded(no, 2), d, d, partner, billSum, depositAmount,
                        settled ? QStringLiteral("已结算") : QStringLiteral("未结算"), users[pick(4)]}))
            return 1;
        const qint64 key = bill.lastInsertId().toLongLong();
        for (int i = 0; i < count; ++i) {
            const ProductRow &p = *lines[i].p;
            // Stored quantity is positive for stock-in kinds and negative otherwise, the opposite
            // sign of BillSum.
            if (!run(line, {key, p.serial, p.cls, p.name, p.type, p.unit,
                            stockIn ? lines[i].qty : -lines[i].qty, lines[i].price, lines[i].sum}))
                return 1;
        }
        // The deposit is money of the partner's side tied to the bill: BillMoney follows it.
        if (deposit && !writeMoney(purchaseSide ? 0 : 1, key, d, partner, depositAmount))
            return 1;
    }

    // The other money bills: partner payments and general finance, spread over the years.
    const int loose = qMax(0, n.money - linkedMoney);
    for (int m = 0; m < loose; ++m) {
        // With the default sizes, 75000 loose rows are spaced over the same days as the bills;
        // qMax keeps the divisor non-zero.
        const QDate d = first.addDays(qint64(m) * days / qMax(1, loose));
        const int roll = pick(100);
        bool ok;
        // 55% are customer receipts of 100.00 to 20099.99 and 30% are supplier payments of 100.00
        // to 50099.99. The remaining 15% are nature 2 rows with no partner: one in three is income
        // up to 4999.99, the rest are expenses up to 7999.99.
        if (roll < 55)
            ok = writeMoney(1, 0, d, customers[pick(customers.size())],
                            roundHalfEven(100 + pick(2000000) / 100.0, 2));
        else if (roll < 85)
            ok = writeMoney(0, 0, d, suppliers[pick(suppliers.size())],
                            -roundHalfEven(100 + pick(5000000) / 100.0, 2));
        else
            ok = writeMoney(2, 0, d, QString(),
                            pick(3) == 0 ? roundHalfEven(pick(500000) / 100.0, 2)
                                         : -roundHalfEven(pick(800000) / 100.0, 2));
        if (!ok)
            return 1;
    }
    // Finishing the prepared statements leaves none of them active when the transaction commits.
    for (QSqlQuery *open : {&q, &bill, &line, &money})
        open->finish();
    if (!t.commit()) {
        std::fprintf(stderr, "th_bigbook: commit failed\n");
        return 1;
    }
    // moneyWritten counts the rows actually written, which can differ from n.money. With 100
    // bills, 17 deposits are written but only 16 are subtracted, so the total is 17 + 84 = 101.
    std::printf("th_bigbook: %d products, %d partners, %d goods bills, %d lines, %d money bills, %s .. %s in "
                "%.1f s\n",
                n.products, n.customers + n.suppliers, n.bills, n.bills * n.linesPerBill, moneyWritten,
                qPrintable(toSqlDate(first)), qPrintable(toSqlDate(last)), timer.elapsed() / 1000.0);
    return 0;
}
