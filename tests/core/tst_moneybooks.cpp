// Random small books full of 3- and 4-decimal amounts and half ties: every
// figure that shows in two places (a card and its report, a report and the
// command line, a bill and its lines) is the same, and the same as the decimal
// computation done here in whole ten-thousandths. The failure names the seed.
// The suite makes 20 books per engine; TH_MONEY_BOOKS=200 (with
// QTEST_FUNCTION_TIMEOUT raised on a busy server) runs the full check.
#include "core/cards/cardservice.h"
#include "core/common/numbers.h"
#include "core/db/query.h"
#include "core/goods/goodsbill.h"
#include "core/goods/goodsbillservice.h"
#include "core/money/accountservice.h"
#include "core/money/moneyreport.h"
#include "core/partners/partnerservice.h"
#include "core/reports/billprintdata.h"
#include "core/session/session.h"
#include "core/statements/statements.h"
#include "core/support/cardsfixture.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace th;

namespace {

const QDate kDay(2026, 3, 31);
const QDate kStart(2026, 3, 1);
const QString kYuan = QStringLiteral(" 元");

// Whole units rounded to a multiple of `step`, halves to the even multiple.
qint64 halfEven(qint64 units, qint64 step)
{
    const qint64 magnitude = units < 0 ? -units : units;
    qint64 q = magnitude / step;
    const qint64 r = magnitude % step;
    if (2 * r > step || (2 * r == step && q % 2 == 1))
        ++q;
    return units < 0 ? -q * step : q * step;
}

// Ten-thousandths written as the program writes an amount: 11.6, -3, 0.0552.
QString text4(qint64 units)
{
    const bool negative = units < 0;
    const qint64 m = negative ? -units : units;
    QString s = QString::number(m / 10000);
    QString frac = QStringLiteral("%1").arg(m % 10000, 4, 10, QLatin1Char('0'));
    while (frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    if (!frac.isEmpty())
        s += QLatin1Char('.') + frac;
    return (negative && m != 0 ? QStringLiteral("-") : QString()) + s;
}

// Thousandths (or any decimals) as typed.
QString typed(qint64 units, int decimals)
{
    qint64 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    return text4(units * (10000 / scale));
}

// An opening partner as the book made it; owe is the opening balance given to the fixture.
struct Partner {
    QString name;
    int type;   // 1 customer, 0 supplier
    qint64 owe; // ten-thousandths
};

// A saved goods bill as the checks need it. The kind decides whether its total counts as delivered
// or returned.
struct BillRef {
    QString kind;
    QDate date;
    QString partner;
    qint64 total; // signed BillSum in ten-thousandths (whole cents)
};

// A money entry as made. Nature 1 is tied to a customer, 0 to the supplier, and 2 to no partner;
// account is an index into Book::accountKeys, not a key.
struct MoneyRef {
    int nature;
    int account;
    QDate date;
    QString partner;
    qint64 amount; // signed
};

// Everything makeBook created, kept in creation order. The checks rely on this order matching the
// order of database rows and cards.
struct Book {
    QList<Partner> partners;
    QList<qint64> bases; // accounts in key order
    QList<qint64> accountKeys;
    QList<BillRef> bills;
    QList<MoneyRef> money;
};

// Turns either side of CHECK_SAME into text for the failure message; it covers the QString and int
// values the macro is used with.
QString shown(const QString &s)
{
    return s;
}
QString shown(int n)
{
    return QString::number(n);
}

} // namespace

// Compares and fails with the book's seed and the place in the message.
#define CHECK_SAME(got, want, where)                                                                         \
    do {                                                                                                     \
        const auto g_ = (got);                                                                               \
        const auto w_ = (want);                                                                              \
        if (!(g_ == w_))                                                                                     \
            QFAIL(qPrintable(                                                                                \
                QStringLiteral("%1: %2 shows %3, exact %4").arg(where, #got, shown(g_), shown(w_))));        \
    } while (0)

class TestMoneyBooks : public QObject {
    Q_OBJECT

    test::BookFixture m_book;
    Session m_session;
    QTemporaryDir m_out;
    QString m_set;
    QString m_seed; // for failure messages
    // Books made by randomBooks. TH_MONEY_BOOKS replaces this in initTestCase when it parses as an
    // integer.
    int m_books = 20;

    Database &db() { return m_book.db(); }

    // Empties the Store table and removes every other table's rows above index 1, keeping row 1 of
    // each. It stops and reports false at the first statement that fails.
    bool clear()
    {
        Query q(db());
        for (const char *sql :
             {"DELETE FROM Store", "DELETE FROM Bill WHERE BillIndex > 1",
              "DELETE FROM MoneyTable WHERE MoneyIndex > 1", "DELETE FROM Customer WHERE CustomerIndex > 1",
              "DELETE FROM Account WHERE AccountIndex > 1", "DELETE FROM Product WHERE ProductIndex > 1"})
            if (q.exec(QString::fromLatin1(sql), {}) < 0)
                return false;
        return true;
    }

    // A quantity x price line, a third of them exact half ties at the 5th decimal.
    static std::pair<qint64, qint64> randomLine(QRandomGenerator &r)
    {
        if (r.bounded(3) == 0) {
            const qint64 tenths = 2 * qint64(r.bounded(50)) + 1;   // odd tenths
            const qint64 price = 10 * qint64(r.bounded(9999)) + 5; // ends in 5
            return {tenths * 100, price};
        }
        return {1 + qint64(r.bounded(20000)), 1 + qint64(r.bounded(99999))};
    }

    // A 3-decimal amount, often ending in 5.
    static qint64 randomAmount(QRandomGenerator &r)
    {
        qint64 thousandths = 1 + qint64(r.bounded(200000));
        if (r.bounded(2) == 0)
            thousandths = thousandths / 10 * 10 + 5;
        return thousandths * 10;
    }

    // Clears the book, then writes two products, two customers and one supplier, two accounts, 2
    // to 6 goods bills and 2 to 6 money entries, all from one seeded generator. The same seed
    // therefore rebuilds the same book. It returns false if clearing, a line or a save fails, or
    // if lineAmount disagrees with the exact amount.
    bool makeBook(quint32 seed, Book &b)
    {
        QRandomGenerator r(seed);
        if (!clear())
            return false;
        const QString products[2] = {QStringLiteral("P1"), QStringLiteral("P2")};
        for (const QString &p : products)
            m_book.addProduct(p, p, 0, double(1 + r.bounded(99999)) / 10000.0);
        // Opening owes and account bases are random multiples of ten-thousandths, passed to the
        // fixture as doubles.
        for (int i = 0; i < 2; ++i)
            b.partners << Partner{QStringLiteral("客户%1").arg(i), 1, qint64(r.bounded(20000)) * 10};
        b.partners << Partner{QStringLiteral("供应商"), 0, qint64(r.bounded(20000)) * 10};
        for (const Partner &p : b.partners)
            m_book.addPartner(p.name, p.type, double(p.owe) / 10000.0);
        for (int i = 0; i < 2; ++i) {
            b.bases << qint64(r.bounded(10000000));
            b.accountKeys << m_book.addAccount(QStringLiteral("帐户%1").arg(i),
                                               double(b.bases.last()) / 10000.0);
        }
        const QString kinds[4] = {goods::kKindSale, goods::kKindSaleReturn, goods::kKindBuy,
                                  goods::kKindBuyReturn};
        goods::GoodsBillService service(db(), kDay);
        // Dates run from 10 February plus 0 to 49 days, which reaches 31 March. Some bills and
        // money entries fall before kStart and some fall inside the period.
        const int bills = 2 + int(r.bounded(5));
        for (int i = 0; i < bills; ++i) {
            const QString kind = kinds[r.bounded(4)];
            const bool sale = kind == goods::kKindSale || kind == goods::kKindSaleReturn;
            goods::BillHeader h;
            h.kind = kind;
            h.serial = QStringLiteral("B%1").arg(i);
            h.date = QDate(2026, 2, 10).addDays(r.bounded(50));
            // Sales and sale returns go to one of the two customers; buys and buy returns always
            // go to the supplier at index 2.
            h.partner = sale ? b.partners[int(r.bounded(2))].name : b.partners[2].name;
            qint64 bill = 1;
            qint64 lines = 0;
            const int n = 1 + int(r.bounded(3));
            for (int k = 0; k < n; ++k) {
                const auto [quantity, price] = randomLine(r);
                // The quantity is in thousandths and the price in ten-thousandths, so the product
                // is in 1e-7. Rounding to a multiple of 1000 and dividing gives the exact
                // four-decimal line amount.
                const qint64 amount = halfEven(quantity * price, 1000) / 1000; // 1e-7 -> 1e-4
                goods::LineInput line;
                line.serial = products[r.bounded(2)];
                line.quantity = typed(quantity, 3);
                line.price = typed(price, 4);
                line.amount = goods::GoodsBillService::lineAmount(line.quantity, line.price);
                // The program's own line amount must match the exact one as text before the line
                // is added. A mismatch logs the seed and both figures, then abandons the book.
                if (line.amount != text4(amount)) {
                    qWarning("%s", qPrintable(QStringLiteral("%1: %2 x %3 gave %4, exact %5")
                                                  .arg(m_seed, line.quantity, line.price, line.amount,
                                                       text4(amount))));
                    return false;
                }
                if (!service.addLine(bill, h, line).ok)
                    return false;
                lines += amount;
            }
            if (!service.saveNew(bill, h).ok)
                return false;
            // Only the bill total is rounded to whole cents, from the exact sum of its
            // four-decimal lines, then signed by kindSign for the kind.
            b.bills << BillRef{kind, h.date, h.partner, goods::kindSign(kind) * halfEven(lines, 100)};
        }
        const int moneyBills = 2 + int(r.bounded(5));
        for (int i = 0; i < moneyBills; ++i) {
            MoneyRef m;
            m.nature = int(r.bounded(3));
            m.account = int(r.bounded(2));
            m.date = QDate(2026, 2, 10).addDays(r.bounded(50));
            m.partner = m.nature == 1   ? b.partners[int(r.bounded(2))].name
                        : m.nature == 0 ? b.partners[2].name
                                        : QString();
            m.amount = randomAmount(r) * (r.bounded(3) == 0 ? -1 : 1);
            // The fixture receives the amount as a double, while the exact signed ten-thousandths
            // stay in the MoneyRef for the checks.
            m_book.addMoney(m.nature, b.accountKeys[m.account], m.date, m.partner,
                            double(m.amount) / 10000.0);
            b.money << m;
        }
        return true;
    }

    // Every bill's stored total against the exact sum of its lines.
    void checkBills(const Book &b)
    {
        Query q(db());
        QVERIFY(
            q.open(QStringLiteral("SELECT BillSum FROM Bill WHERE BillIndex > 1 ORDER BY BillIndex"), {}));
        for (const BillRef &ref : b.bills) {
            QVERIFY2(q.next(), qPrintable(m_seed));
            QVERIFY2(amountText(q.raw().value(0).toDouble()) == text4(ref.total),
                     qPrintable(QStringLiteral("%1: bill total %2, its lines %3")
                                    .arg(m_seed, amountText(q.raw().value(0).toDouble()), text4(ref.total))));
        }
    }

    // Checks each partner's goods total and debt on its card, in the partner figures, and in the
    // partner's own debt figures. It then checks the seven-column summary row against sums worked
    // out here from the Book.
    void checkPartners(const Book &b)
    {
        Outcome o;
        const cards::PageOptions options = pageOptions();
        const cards::PageResult customers =
            cards::loadPage(db(), m_session, cards::PageKind::Customers, options);
        const cards::PageResult suppliers =
            cards::loadPage(db(), m_session, cards::PageKind::Suppliers, options);
        // Both figure sets and both summaries are indexed by partner type: 0 is the supplier and 1
        // is the customers. One Outcome collects all four calls and is checked once afterwards.
        const RowSet figures[2] = {cards::partnerFigures(db(), m_session, false, kDay, o),
                                   cards::partnerFigures(db(), m_session, true, kDay, o)};
        statements::SummaryRequest request{kStart, kDay, 1};
        const RowSet summaries[2] = {
            statements::summary(db(), m_session.customerFilter, {kStart, kDay, 0}, o),
            statements::summary(db(), m_session.customerFilter, request, o)};
        QVERIFY2(o.ok, qPrintable(o.message));
        int customerCard = 0;
        for (int pi = 0; pi < b.partners.size(); ++pi) {
            const Partner &p = b.partners[pi];
            // Customer amounts count up and supplier amounts count down, so a supplier's goods and
            // payments enter its debt with the opposite sign.
            const qint64 sign = p.type == 1 ? 1 : -1;
            qint64 goodsAll = 0, moneyAll = 0, delivered = 0, returned = 0, money = 0, goodsBefore = 0,
                   moneyBefore = 0;
            for (const BillRef &bill : b.bills) {
                if (bill.partner != p.name)
                    continue;
                goodsAll += bill.total;
                if (bill.date < kStart)
                    goodsBefore += bill.total;
                else if (bill.kind == goods::kKindSale || bill.kind == goods::kKindBuy)
                    delivered += bill.total;
                else
                    returned += bill.total;
            }
            for (const MoneyRef &m : b.money) {
                // Only money whose nature equals the partner's type counts toward it. Nature-2
                // entries and entries of the other kind are left out.
                if (m.partner != p.name || m.nature != p.type)
                    continue;
                moneyAll += m.amount;
                (m.date < kStart ? moneyBefore : money) += m.amount;
            }
            // Each sum is rounded to cents once, after adding, not per entry. For example, money
            // of 1.555 and 10.04 sums to 11.595, which rounds to 11.6, while rounding each first
            // would give 11.56 + 10.04 = 11.60 only by luck.
            const qint64 goods = sign * halfEven(goodsAll, 100);
            const qint64 paid = sign * halfEven(moneyAll, 100);
            const qint64 debt = p.owe + goods - paid;
            const QString where = QStringLiteral("%1 %2").arg(m_seed, p.name);

            // The card, the figures behind the partner list, the partner window.
            const cards::Card &card =
                p.type == 1 ? customers.cards.value(customerCard++) : suppliers.cards.value(0);
            CHECK_SAME(card.values[1], text4(goods) + kYuan, where);
            CHECK_SAME(card.values[2], text4(debt) + kYuan, where);
            const RowSet &fig = figures[p.type];
            const int row = findRow(fig, p.name);
            QVERIFY2(row >= 0, qPrintable(where));
            CHECK_SAME(amountText(fig.rows[row].value(1).toDouble()), text4(goods), where);
            CHECK_SAME(amountText(fig.rows[row].value(3).toDouble()), text4(debt), where);
            partners::DebtFigures d;
            Outcome found;
            const auto partner = partners::find(db(), partnerKey(p.name), found);
            QVERIFY2(partner && partners::debtFigures(db(), *partner, kDay, d).ok, qPrintable(where));
            CHECK_SAME(amountText(d.goods), text4(goods), where);
            CHECK_SAME(amountText(d.owed), text4(debt), where);

            // "统计报表": the period's figures and the debts around it.
            const qint64 s = std::abs(halfEven(delivered, 100)), r = std::abs(halfEven(returned, 100));
            const qint64 m = sign * halfEven(money, 100);
            // The debt before the period is the opening owe plus earlier goods minus earlier
            // money, each rounded to cents on its own. The closing column then adds s - r - m.
            const qint64 before = p.owe + sign * (halfEven(goodsBefore, 100) - halfEven(moneyBefore, 100));
            const QStringList want{p.name,
                                   text4(s),
                                   text4(r),
                                   text4(m),
                                   text4(s - r - m),
                                   text4(before),
                                   text4(before + s - r - m)};
            const RowSet &sum = summaries[p.type];
            const int srow = findRow(sum, p.name);
            QVERIFY2(srow >= 0, qPrintable(where));
            QStringList got;
            for (int c = 0; c < 7; ++c)
                got << sum.rows[srow].value(c).toString();
            // All seven columns are joined and compared at once, so the failure message shows the
            // whole row.
            CHECK_SAME(got.join(QLatin1Char('|')), want.join(QLatin1Char('|')), where);
        }
    }

    // For each account it checks the balance on the card, in the account figures and from
    // AccountService, and the month's sum on the card. It also checks the six-column month report
    // row, then the page's paging text against the total of all card balances.
    void checkAccounts(const Book &b)
    {
        Outcome read;
        Outcome o;
        const cards::PageResult page =
            cards::loadPage(db(), m_session, cards::PageKind::Accounts, pageOptions());
        const RowSet figures = cards::accountFigures(db(), m_session, kDay, o);
        const RowSet month =
            money::monthReport(db(), kStart, kDay, m_session.accountFilter, m_session.moneyFilter, o);
        QVERIFY2(o.ok, qPrintable(o.message));
        money::AccountService accounts(db());
        qint64 cardTotal = 0;
        // Accounts are matched by index with the card, figure and month-report rows, which assumes
        // they come back in creation order.
        for (int a = 0; a < b.bases.size(); ++a) {
            qint64 all = 0, monthSum = 0, before = 0, in = 0, out = 0;
            for (const MoneyRef &m : b.money) {
                if (m.account != a)
                    continue;
                all += m.amount;
                if (m.date >= kStart) {
                    monthSum += m.amount;
                    (m.amount > 0 ? in : out) += std::abs(m.amount);
                } else {
                    before += m.amount;
                }
            }
            // The card balance keeps the base at full precision and rounds only the money sum. The
            // month report's opening instead rounds the base and the earlier money to cents
            // separately.
            const qint64 balance = b.bases[a] + halfEven(all, 100);
            cardTotal += balance;
            const QString where = QStringLiteral("%1 帐户%2").arg(m_seed).arg(a);
            CHECK_SAME(page.cards.value(a).values[1], text4(balance) + kYuan, where);
            CHECK_SAME(page.cards.value(a).values[2], text4(halfEven(monthSum, 100)) + kYuan, where);
            CHECK_SAME(amountText(figures.rows.value(a).value(1).toDouble()), text4(balance), where);
            CHECK_SAME(amountText(accounts.balance(b.accountKeys[a], kDay, m_session.moneyFilter, read)),
                       text4(balance), where);
            // "财务月结": opening, income, expense, net and closing of the period.
            const qint64 opening = halfEven(b.bases[a], 100) + halfEven(before, 100);
            const qint64 i = halfEven(in, 100), x = halfEven(out, 100);
            const QStringList want{
                QStringLiteral("帐户%1").arg(a), text4(opening), text4(i), text4(x), text4(i - x),
                text4(opening + i - x)};
            QStringList got;
            for (int c = 0; c < 6; ++c)
                got << month.rows.value(a).value(c).toString();
            CHECK_SAME(got.join(QLatin1Char('|')), want.join(QLatin1Char('|')), where);
        }
        // The paging text must show the plain sum of the card balances, after the per-account
        // rounding above.
        CHECK_SAME(page.pagingText, QStringLiteral("合计：") + text4(cardTotal) + kYuan, m_seed);
    }

    // The command line writes the same rows as the functions behind the windows.
    void checkCommandLine()
    {
        Outcome o;
        const QString range[] = {QStringLiteral("--from"), kStart.toString(Qt::ISODate),
                                 QStringLiteral("--to"), kDay.toString(Qt::ISODate)};
        const std::pair<QString, RowSet> reports[] = {
            {QStringLiteral("month"),
             money::monthReport(db(), kStart, kDay, m_session.accountFilter, m_session.moneyFilter, o)},
            {QStringLiteral("summary"),
             statements::summary(db(), m_session.customerFilter, {kStart, kDay, 1}, o)}};
        for (const auto &[name, rows] : reports) {
            const QString out = m_out.filePath(name + QStringLiteral(".csv"));
            // Removing the old file first means a run that writes nothing cannot pass on a
            // previous book's output.
            QFile::remove(out);
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.remove(QStringLiteral("DISPLAY"));
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
            p.setProcessEnvironment(env);
            p.start(QStringLiteral(TH_STAGE_DIR "/tallyhouse"),
                    QStringList{QStringLiteral("--report"), name, QStringLiteral("--set"), m_set} +
                        QStringList(std::begin(range), std::end(range)) +
                        QStringList{QStringLiteral("--csv"), out});
            // A run that does not end within 120 seconds, or exits non-zero, fails with its
            // standard error as the message.
            QVERIFY2(p.waitForFinished(120000) && p.exitCode() == 0, qPrintable(p.readAllStandardError()));
            QFile f(out);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QVERIFY(!lines.isEmpty());
            lines.removeFirst(); // titles
            CHECK_SAME(int(lines.size()), int(rows.size()), m_seed + QLatin1Char(' ') + name);
            for (int i = 0; i < rows.size(); ++i)
                for (int c = 1; c < 7; ++c)
                    CHECK_SAME(lines[i].split(QLatin1Char(',')).value(c).remove(QLatin1Char('"')).trimmed(),
                               rows.rows[i].value(c).toString(), m_seed + QLatin1Char(' ') + name);
        }
    }

    // Fifteen cards per page is more than the three partners or two accounts any book has.
    cards::PageOptions pageOptions() const
    {
        cards::PageOptions o;
        o.pageSize = 15;
        o.workingDate = kDay;
        return o;
    }

    // Returns the first row whose column 0 equals name, or -1, which the callers turn into a
    // failure.
    static int findRow(const RowSet &set, const QString &name)
    {
        for (int i = 0; i < set.rows.size(); ++i)
            if (set.rows[i].value(0).toString() == name)
                return i;
        return -1;
    }

    // Looks up the partner's CustomerIndex by name for partners::find.
    qint64 partnerKey(const QString &name)
    {
        Query q(db());
        return q.scalar(QStringLiteral("SELECT CustomerIndex FROM Customer WHERE CustomerName = ?"), {name})
            .toLongLong();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_book.ok());
        // The command line is pointed at the server path when the book is on a server, otherwise
        // at book.ddb in the fixture folder.
        m_set = db().isServer() ? db().path() : m_book.folder() + QStringLiteral("/book.ddb");
        m_session.signIn(QStringLiteral("管理员"),
                         QStringLiteral("新增单据，修改单据，删除单据，数据总览，经营报表"));
        bool ok = false;
        const int n = qEnvironmentVariableIntValue("TH_MONEY_BOOKS", &ok);
        if (ok)
            m_books = n;
    }

    // The figures of the reported cases, in all four places.
    void knownCases()
    {
        QVERIFY(clear());
        m_book.addPartner(QStringLiteral("客户甲"), 1);
        const qint64 cash = m_book.addAccount(QStringLiteral("现金"), 0);
        const qint64 bank = m_book.addAccount(QStringLiteral("银行"), 100.5);
        m_book.addMoney(1, cash, QDate(2026, 3, 2), QStringLiteral("客户甲"), 1.555);
        m_book.addMoney(1, cash, QDate(2026, 3, 3), QStringLiteral("客户甲"), 10.04);
        // -0.085 + 0.6 - 0.7 adds up to -0.18499999999999994 as doubles.
        m_book.addMoney(2, bank, QDate(2026, 3, 4), QString(), -0.085);
        m_book.addMoney(2, bank, QDate(2026, 3, 5), QString(), 0.6);
        m_book.addMoney(2, bank, QDate(2026, 3, 6), QString(), -0.7);
        Outcome o;
        const cards::PageResult accounts =
            cards::loadPage(db(), m_session, cards::PageKind::Accounts, pageOptions());
        QCOMPARE(accounts.cards.value(0).values[1], QStringLiteral("11.6 元"));
        QCOMPARE(accounts.cards.value(1).values[1], QStringLiteral("100.32 元"));
        const cards::PageResult customers =
            cards::loadPage(db(), m_session, cards::PageKind::Customers, pageOptions());
        QCOMPARE(customers.cards.value(0).values[2], QStringLiteral("-11.6 元"));
        const RowSet month =
            money::monthReport(db(), kStart, kDay, m_session.accountFilter, m_session.moneyFilter, o);
        // Income of the first account in the month report, and below it the second account's
        // closing balance.
        QCOMPARE(month.rows.value(0).value(2).toString(), QStringLiteral("11.6"));
        QCOMPARE(month.rows.value(1).value(5).toString(), QStringLiteral("100.32"));
        const RowSet summary = statements::summary(db(), m_session.customerFilter, {kStart, kDay, 1}, o);
        QCOMPARE(summary.rows.value(0).value(3).toString(), QStringLiteral("11.6"));
        QVERIFY(o.ok);
    }

    // A sale typed as a clerk would, then read where the figures show: the
    // customer card, the statement, the printed bill and the command line.
    void typedSale()
    {
        QVERIFY(clear());
        m_book.addProduct(QStringLiteral("A1"), QStringLiteral("垫圈"));
        m_book.addPartner(QStringLiteral("客户乙"), 1);
        goods::GoodsBillService service(db(), kDay);
        goods::BillHeader h;
        h.kind = goods::kKindSale;
        h.serial = QStringLiteral("CH1");
        h.date = QDate(2026, 3, 20);
        h.partner = QStringLiteral("客户乙");
        qint64 bill = 1;
        const std::pair<QString, QString> typedLines[] = {
            {QStringLiteral("１．００５"), QStringLiteral("2.004")},
            {QStringLiteral("0.085"), QStringLiteral(" 0.65 ")}};
        for (const auto &[quantity, price] : typedLines) {
            goods::LineInput line;
            line.serial = QStringLiteral("A1");
            line.quantity = quantity;
            line.price = price;
            line.amount = goods::GoodsBillService::lineAmount(quantity, price);
            const Outcome added = service.addLine(bill, h, line);
            QVERIFY2(added.ok, qPrintable(added.message));
        }
        QVERIFY(service.saveNew(bill, h).ok);

        const cards::PageResult customers =
            cards::loadPage(db(), m_session, cards::PageKind::Customers, pageOptions());
        QCOMPARE(customers.cards.value(0).values[1], QStringLiteral("2.07 元"));
        Outcome o;
        const statements::PartnerReport st =
            statements::statement(db(), QStringLiteral("客户乙"), 1, kStart, kDay, o);
        QVERIFY(o.ok);
        QStringList amounts;
        for (const QVariantList &row : st.rows.rows)
            amounts << row.value(7).toString();
        // Statement rows 1 to 3 carry the two line amounts and the bill's four-decimal sum in
        // column 7.
        QCOMPARE(amounts.mid(1, 3),
                 (QStringList{QStringLiteral("2.014"), QStringLiteral("0.0552"), QStringLiteral("2.0692")}));
        billprint::GoodsBill printed;
        QVERIFY(billprint::loadGoodsBill(db(), bill, printed).ok);
        QCOMPARE(amountText(printed.lines.value(0, QStringLiteral("StoreSum")).toDouble()),
                 QStringLiteral("2.014"));
        QCOMPARE(amountText(printed.lines.value(1, QStringLiteral("StoreSum")).toDouble()),
                 QStringLiteral("0.0552"));
        QCOMPARE(printed.header.value(0, QStringLiteral("BillSum2")).toDouble(), 2.07);
        // The printed bill spells the 2.07 total in capital numerals, unit by unit, each followed
        // by an ideographic space.
        QCOMPARE(printed.capitals, QStringLiteral("贰元\u3000零角\u3000柒分\u3000"));
    }

    void randomBooks()
    {
        // Seeds are 7919 times the book number, so a seed in a failure message rebuilds the same
        // book. The loop stops at the first book with a failure.
        for (int i = 0; i < m_books; ++i) {
            const quint32 seed = 7919u * quint32(i + 1);
            m_seed = QStringLiteral("seed %1").arg(seed);
            Book b;
            QVERIFY2(makeBook(seed, b), qPrintable(m_seed));
            checkBills(b);
            checkPartners(b);
            checkAccounts(b);
            if (QTest::currentTestFailed())
                return;
            // The command line for a few books (each run starts the program).
            if (i % 50 == 0) {
                checkCommandLine();
                if (QTest::currentTestFailed())
                    return;
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestMoneyBooks)
#include "tst_moneybooks.moc"
