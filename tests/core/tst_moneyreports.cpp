// Money accounts and money reports: criteria as bound clauses, the module's
// nature filter, the search inputs, the month report's period edges, and the
// account create / change / delete rules with the deposits they carry.
#include "core/cards/cardservice.h"
#include "core/common/dates.h"
#include "core/common/picklists.h"
#include "core/db/query.h"
#include "core/money/accountservice.h"
#include "core/money/moneybillservice.h"
#include "core/money/moneyreport.h"
#include "support/cardsfixture.h"

#include <QTest>

// Registers MoneyCriteria with Qt's meta-type system, which QTest::addColumn<MoneyCriteria> and
// QFETCH need in order to keep whole criteria as table cells.
Q_DECLARE_METATYPE(th::money::MoneyCriteria)

using namespace th;
using namespace th::money;

namespace {
// The bill kind that deleteTakesDepositsOffBills passes to addBill.
const QString kSale = QStringLiteral("销售出货单");

// Reads the MoneyIndex column of every row. A failed run gives an empty RowSet and so an empty
// list, which can only match a case that expects no rows.
QList<qint64> keys(const RowSet &r)
{
    QList<qint64> out;
    const int c = r.columnIndex(QStringLiteral("MoneyIndex"));
    for (const auto &row : r.rows)
        out << row.value(c).toLongLong();
    // Sorted so that the comparison ignores the order in which the report returns its rows.
    std::sort(out.begin(), out.end());
    return out;
}
} // namespace

class TestMoneyReports : public QObject {
    Q_OBJECT

    // A book with two accounts and money rows whose keys the cases name.
    struct Book {
        test::BookFixture f;
        // Account keys as the fixture gives them. criteria() checks that they are 2, 3 and 4,
        // because the table rows pass these numbers to forAccount.
        qint64 cash = 0, bank = 0, other = 0;
        // Maps the names used in the table rows (r100, p150, …) to the money keys the fixture
        // returned.
        QHash<QString, qint64> m;
        Book()
        {
            cash = f.addAccount(QStringLiteral("现金"), 500);
            bank = f.addAccount(QStringLiteral("工商银行"), 0);
            // The apostrophe here and in O'Brien lets the "bound" and "quote" cases check that a
            // quote inside a name still matches.
            other = f.addAccount(QStringLiteral("O'Neil 帐户"), 0);
            // r100 and r150 fall on the first and last day of January 2026, so the month case
            // checks that both ends are inclusive.
            m[QStringLiteral("r100")] = f.addMoney(1, cash, QDate(2026, 1, 1), QStringLiteral("客户甲"), 100);
            m[QStringLiteral("r150")] =
                f.addMoney(1, cash, QDate(2026, 1, 31), QStringLiteral("客户乙"), 150);
            // A payment of -150. The amount range case keeps it because the range compares sizes
            // without their sign.
            m[QStringLiteral("p150")] =
                f.addMoney(1, bank, QDate(2026, 1, 15), QStringLiteral("O'Brien"), -150);
            // r200 falls on the last day of 2025, so the year case drops it and the "all" case
            // keeps it.
            m[QStringLiteral("r200")] =
                f.addMoney(1, bank, QDate(2025, 12, 31), QStringLiteral("客户甲"), 200);
            m[QStringLiteral("zero")] = f.addMoney(1, other, QDate(2026, 2, 1), QStringLiteral("客户甲"), 0);
            // The 29 February 2024 row and the 1 March 2024 row sit on either side of a leap
            // month's end.
            m[QStringLiteral("leap")] = f.addMoney(1, cash, QDate(2024, 2, 29), QStringLiteral("客户甲"), 10);
            m[QStringLiteral("mar")] = f.addMoney(1, cash, QDate(2024, 3, 1), QStringLiteral("客户甲"), 20);
        }
        // Defaults to the sales module with partner type 1. A failed report comes back as an empty
        // RowSet, so it shows up as a wrong key list.
        RowSet run(const MoneyCriteria &c, const QString &module = modules::kSell, int partnerType = 1)
        {
            MoneyReportRequest req;
            req.criteria = c;
            req.module = module;
            req.partnerType = partnerType;
            Outcome o;
            const RowSet r = moneyReport(f.db(), req, o);
            return o.ok ? r : RowSet{};
        }
    };

private slots:
    void criteria_data()
    {
        QTest::addColumn<MoneyCriteria>("criteria");
        QTest::addColumn<QStringList>("expected");
        MoneyCriteria range;
        // Both ends are exclusive: 100 and 200 fall out, while 150 and -150 (size 150) stay in.
        range.amountAbove = 100;
        range.amountBelow = 200;
        QTest::newRow("amount 100-200 exclusive, without sign")
            << range << QStringList{QStringLiteral("r150"), QStringLiteral("p150")};
        MoneyCriteria two;
        two.accounts = {QStringLiteral("工商银行"), QStringLiteral("O'Neil 帐户")};
        QTest::newRow("two accounts by name, bound")
            << two << QStringList{QStringLiteral("p150"), QStringLiteral("r200"), QStringLiteral("zero")};
        MoneyCriteria receipts;
        receipts.kind = MoneyCriteria::Receipts;
        receipts.account = 4; // the third account ("O'Neil 帐户"): its only row is 0
        QTest::newRow("receipts leave out amount 0") << receipts << QStringList{};
        MoneyCriteria quote;
        // A part of the name is enough: "O'B" finds O'Brien and no other partner.
        quote.partner = QStringLiteral("O'B");
        QTest::newRow("partner with a quote") << quote << QStringList{QStringLiteral("p150")};
        // Month of cash (key 2) around 31 January: 1 January through 31 January gives r100 and
        // r150.
        QTest::newRow("month of 31 January")
            << MoneyCriteria::forAccount(2, MoneyCriteria::Span::Month, QDate(2026, 1, 31))
            << QStringList{QStringLiteral("r100"), QStringLiteral("r150")};
        // February 2024 runs to the 29th, so "leap" is in and "mar" (1 March) is out.
        QTest::newRow("leap February")
            << MoneyCriteria::forAccount(2, MoneyCriteria::Span::Month, QDate(2024, 2, 3))
            << QStringList{QStringLiteral("leap")};
        // Year 2026 for bank (key 3): p150 is in, and r200 on 31 December 2025 is out.
        QTest::newRow("year") << MoneyCriteria::forAccount(3, MoneyCriteria::Span::Year, QDate(2026, 6, 1))
                              << QStringList{QStringLiteral("p150")};
        QTest::newRow("all of an account")
            << MoneyCriteria::forAccount(3, MoneyCriteria::Span::All, QDate(2026, 6, 1))
            << QStringList{QStringLiteral("p150"), QStringLiteral("r200")};
        // 客户甲 in January 2026 only: its other rows fall in December 2025, February 2026 or 2024.
        QTest::newRow("partner exact, this month")
            << MoneyCriteria::forPartner(QStringLiteral("客户甲"), true, QDate(2026, 1, 20))
            << QStringList{QStringLiteral("r100")};
    }
    void criteria()
    {
        QFETCH(MoneyCriteria, criteria);
        QFETCH(QStringList, expected);
        // A fresh book for each row, so that the keys and account numbers are the same in every
        // case.
        Book b;
        QVERIFY(b.f.ok());
        // The account keys the table rows name.
        QCOMPARE(b.cash, 2);
        QCOMPARE(b.bank, 3);
        QCOMPARE(b.other, 4);
        // Turns the expected names into keys and sorts them to match keys().
        QList<qint64> want;
        for (const QString &e : expected)
            want << b.m.value(e);
        std::sort(want.begin(), want.end());
        QCOMPARE(keys(b.run(criteria)), want);
    }

    void natureFollowsModule_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<int>("partnerType");
        QTest::addColumn<QList<int>>("natures");
        // The sales module with partner type 1 keeps nature 1 only. Purchase with type 0 keeps
        // nature 0. Finance keeps every nature.
        QTest::newRow("sales") << modules::kSell << 1 << QList<int>{1};
        QTest::newRow("purchase") << modules::kBuy << 0 << QList<int>{0};
        QTest::newRow("finance sees all") << modules::kMoney << 1 << QList<int>{0, 1, 2};
    }
    void natureFollowsModule()
    {
        QFETCH(QString, module);
        QFETCH(int, partnerType);
        QFETCH(QList<int>, natures);
        test::BookFixture f;
        const qint64 a = f.addAccount(QStringLiteral("现金"), 0);
        // One row per nature, with amount 10 + nature, so that MoneySum - 10 gives the nature
        // back.
        for (int n = 0; n < 3; ++n)
            f.addMoney(n, a, QDate(2026, 3, 1), QStringLiteral("X"), 10 + n);
        MoneyReportRequest req;
        req.module = module;
        req.partnerType = partnerType;
        Outcome o;
        const RowSet r = moneyReport(f.db(), req, o);
        QVERIFY(o.ok);
        QList<int> got;
        for (int i = 0; i < r.size(); ++i)
            got << int(r.value(i, QStringLiteral("MoneySum")).toDouble()) - 10;
        // QCOMPARE checks order as well, so for finance the natures must come back as 0, 1, 2.
        QCOMPARE(got, natures);
    }

    void ownerFilterAndSort()
    {
        test::BookFixture f;
        const qint64 a = f.addAccount(QStringLiteral("现金"), 0);
        // Three rows from different owners. A filter reset to 张伟 keeps his row and the
        // supervisor's, and drops 李娜's.
        f.addMoney(1, a, QDate(2026, 3, 2), QStringLiteral("X"), 5, QStringLiteral("张伟"));
        f.addMoney(1, a, QDate(2026, 3, 1), QStringLiteral("X"), 50, QStringLiteral("财务主管"));
        f.addMoney(1, a, QDate(2026, 3, 3), QStringLiteral("X"), 7, QStringLiteral("李娜"));
        MoneyReportRequest req;
        req.module = modules::kSell;
        req.partnerType = 1;
        req.moneyFilter = OwnerFilter(QStringLiteral("MoneyPower"));
        req.moneyFilter.reset(false, QStringLiteral("张伟"));
        req.sort = 2; // by amount, largest first
        Outcome o;
        const RowSet r = moneyReport(f.db(), req, o);
        QVERIFY(o.ok);
        // Two rows kept, largest first: the supervisor's 50, then 张伟's 5.
        QCOMPARE(r.size(), 2);
        QCOMPARE(r.value(0, QStringLiteral("MoneySum")).toDouble(), 50.0);
        QCOMPARE(r.value(1, QStringLiteral("MoneySum")).toDouble(), 5.0);
        // A cancel stops the report with its message and no rows.
        const RowSet none = moneyReport(f.db(), req, o, [](int) { return false; });
        QVERIFY(!o.ok);
        QCOMPARE(o.message, kMsgCancelled);
        QVERIFY(none.isEmpty());
    }

    void searchInputs_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("focus"); // empty: accepted
        QTest::newRow("plain") << "100"
                               << "200"
                               << "";
        QTest::newRow("one leading minus") << "-5"
                                           << ""
                                           << "";
        QTest::newRow("two points") << "1.2.3"
                                    << "" << kFocusAmountFrom;
        QTest::newRow("letters in to") << ""
                                       << "12a" << kFocusAmountTo;
        // Only a single leading minus is accepted. "--5" and "-" on its own are refused.
        QTest::newRow("two minus signs") << "--5"
                                         << "" << kFocusAmountFrom;
        QTest::newRow("minus alone") << ""
                                     << "-" << kFocusAmountTo;
    }
    void searchInputs()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, focus);
        MoneySearchInput in;
        in.amountFrom = from;
        in.amountTo = to;
        // kAll in the list stands for every account, so the choice is dropped even though 现金 is
        // also named.
        in.accounts = {kAll, QStringLiteral("现金")};
        in.reason = kAll;
        MoneyCriteria c;
        // A sentinel that shows buildCriteria leaves the criteria untouched when it refuses the
        // input.
        c.serial = QStringLiteral("kept on failure");
        const Outcome o = buildCriteria(in, c);
        // The input is accepted exactly when the row expects no focus.
        QCOMPARE(o.ok, focus.isEmpty());
        if (!o.ok) {
            QCOMPARE(o.message, kMsgBadAmount);
            QCOMPARE(o.focus, focus);
            QCOMPARE(c.serial, QStringLiteral("kept on failure"));
            return;
        }
        // The range box unchecked: amounts are checked but not used; "所有" drops the account choice.
        QVERIFY(!c.amountAbove && !c.amountBelow);
        QVERIFY(c.accounts.isEmpty());
        QVERIFY(c.reason.isEmpty());
        // Once amounts are used, a lower bound exists only when the from text was given; for "-5"
        // it is set.
        in.useAmounts = true;
        QVERIFY(buildCriteria(in, c).ok);
        QCOMPARE(c.amountAbove.has_value(), !from.isEmpty());
    }

    void monthReportEdges()
    {
        test::BookFixture f;
        // Cash opens at 1000. Bank belongs to 李娜 yet is still listed, because filters built
        // without reset narrow nothing.
        const qint64 a = f.addAccount(QStringLiteral("现金"), 1000);
        const qint64 b = f.addAccount(QStringLiteral("银行"), 0, QStringLiteral("李娜"));
        f.addMoney(1, a, QDate(2026, 2, 28), QStringLiteral("X"), 100);  // before: opening
        f.addMoney(1, a, QDate(2026, 3, 1), QStringLiteral("X"), 40);    // first day: in
        f.addMoney(1, a, QDate(2026, 3, 31), QStringLiteral("X"), -15);  // last day: out
        f.addMoney(1, a, QDate(2026, 4, 1), QStringLiteral("X"), 999);   // after: not counted
        // A nature 2 row on bank: the month report counts it whatever its nature.
        f.addMoney(2, b, QDate(2026, 3, 10), QStringLiteral("Y"), -0.5); // in the period
        int last = -1;
        QList<int> steps;
        Outcome o;
        const RowSet r = monthReport(f.db(), QDate(2026, 3, 1), QDate(2026, 3, 31),
                                     OwnerFilter(QStringLiteral("AccountPower")),
                                     OwnerFilter(QStringLiteral("MoneyPower")), o, [&](int p) {
                                         steps << p;
                                         last = p;
                                         return true;
                                     });
        QVERIFY(o.ok);
        // Progress is reported three times and ends at 100.
        QCOMPARE(steps, (QList<int>{25, 50, 100}));
        QCOMPARE(r.columns.size(), 9);
        // One line per account plus the total line. Each of the first six columns holds a name,
        // opening, in, out, net or closing.
        QCOMPARE(r.size(), 3);
        auto row = [&](int i) {
            QStringList t;
            for (int c = 0; c < 6; ++c)
                t << r.rows[i][c].toString();
            return t.join(QLatin1Char('|'));
        };
        // Opening 1000 + 100 (28 February) = 1100. In 40, out 15, net 25, closing 1125. The 999 of
        // 1 April is not counted.
        QCOMPARE(row(0), QStringLiteral("现金|1100|40|15|25|1125"));
        QCOMPARE(row(1), QStringLiteral("银行|0|0|0.5|-0.5|-0.5"));
        // The total adds both accounts column by column: 15 + 0.5 = 15.5 out, 25 - 0.5 = 24.5 net.
        QCOMPARE(row(2), QStringLiteral("总合计|1100|40|15.5|24.5|1124.5"));
        QCOMPARE(shownPeriod(QDate(2026, 3, 1), QDate(2026, 3, 31)),
                 QStringLiteral("2026-03-01 至 2026-03-31"));

        // Accounts are narrowed by the account filter; no account gives no lines at all.
        OwnerFilter onlyMine(QStringLiteral("AccountPower"));
        // Neither account passes a filter for 王芳, so the report is empty, total line included.
        onlyMine.reset(false, QStringLiteral("王芳"));
        const RowSet none = monthReport(f.db(), QDate(2026, 3, 1), QDate(2026, 3, 31), onlyMine,
                                        OwnerFilter(QStringLiteral("MoneyPower")), o);
        QVERIFY(o.ok);
        QVERIFY(none.isEmpty());
    }

    // A clerk without the all-data right sees his own accounts, and in them only
    // the money he (or the supervisor) entered: before, in and after the period.
    void monthReportOfOneClerk()
    {
        test::BookFixture f;
        const QString mine = QStringLiteral("李娜");
        const QString other = QStringLiteral("王芳");
        const qint64 a = f.addAccount(QStringLiteral("现金"), 1000, mine);
        const qint64 b = f.addAccount(QStringLiteral("银行"), 500, other);
        // Opening 1000 + 100 (own row of 28 February). 王芳's 50 of 27 February is left out, giving
        // 1100.
        f.addMoney(1, a, QDate(2026, 2, 28), QStringLiteral("X"), 100, mine);
        f.addMoney(1, a, QDate(2026, 2, 27), QStringLiteral("X"), 50, other);
        f.addMoney(1, a, QDate(2026, 3, 1), QStringLiteral("X"), 40, mine);
        f.addMoney(1, a, QDate(2026, 3, 2), QStringLiteral("X"), 7, other);
        f.addMoney(1, a, QDate(2026, 3, 31), QStringLiteral("X"), -15, mine);
        f.addMoney(1, a, QDate(2026, 3, 30), QStringLiteral("X"), -3, other);
        // The supervisor's 2 counts with the clerk's 40, making 42 in. 王芳's 7 and -3 are dropped,
        // leaving 15 out.
        f.addMoney(1, a, QDate(2026, 3, 20), QStringLiteral("X"), 2, QStringLiteral("财务主管"));
        // Bank belongs to 王芳, so neither it nor the clerk's 9 on it appears. The total then equals
        // the cash line.
        f.addMoney(1, b, QDate(2026, 3, 5), QStringLiteral("Y"), 9, mine);
        OwnerFilter accounts(QStringLiteral("AccountPower"));
        accounts.reset(false, mine);
        OwnerFilter money(QStringLiteral("MoneyPower"));
        money.reset(false, mine);
        Outcome o;
        const RowSet r = monthReport(f.db(), QDate(2026, 3, 1), QDate(2026, 3, 31), accounts, money, o);
        // On failure, prints the detail of the outcome.
        QVERIFY2(o.ok, qPrintable(o.detail));
        QCOMPARE(r.size(), 2);
        QStringList got;
        for (const QVariantList &row : r.rows) {
            QStringList t;
            for (int c = 0; c < 6; ++c)
                t << row[c].toString();
            got << t.join(QLatin1Char('|'));
        }
        QCOMPARE(got, (QStringList{QStringLiteral("现金|1100|42|15|27|1127"),
                                   QStringLiteral("总合计|1100|42|15|27|1127")}));
    }

    void everyAccountListed()
    {
        // No cap on the number of accounts (a fixed-size scratch table would drop some).
        test::BookFixture f;
        {
            // All 1100 accounts are added in one transaction, whose commit must succeed.
            Transaction t(f.db());
            for (int i = 0; i < 1100; ++i)
                f.addAccount(QStringLiteral("帐户%1").arg(i), 1);
            QVERIFY(t.commit());
        }
        Outcome o;
        const RowSet r = monthReport(f.db(), QDate(2026, 3, 1), QDate(2026, 3, 31),
                                     OwnerFilter(QStringLiteral("AccountPower")),
                                     OwnerFilter(QStringLiteral("MoneyPower")), o);
        QVERIFY(o.ok);
        // 1100 account lines plus the total. The total's opening, 1100 × 1, shows that no account
        // was dropped.
        QCOMPARE(r.size(), 1101);
        QCOMPARE(r.rows.last()[1].toString(), QStringLiteral("1100"));
    }

    void balanceAndAccountRows()
    {
        Outcome read;
        test::BookFixture f;
        AccountService s(f.db());
        // The base arrives as text and is parsed. The third argument becomes the account's power
        // (owner).
        QVERIFY(s.create(QStringLiteral("招商银行"), QStringLiteral("500"), QStringLiteral("王芳")).ok);
        const auto acc = s.findByName(QStringLiteral("招商银行"), read);
        QVERIFY(acc);
        QCOMPARE(acc->power, QStringLiteral("王芳"));
        f.addMoney(0, acc->index, QDate(2026, 3, 10), QStringLiteral("X"), 200);
        f.addMoney(0, acc->index, QDate(2026, 3, 15), QStringLiteral("X"), -50);
        // A movement after the day: the balance leaves it out, but the month figure below takes it
        // in.
        f.addMoney(0, acc->index, QDate(2026, 3, 16), QStringLiteral("X"), -1000); // after the day
        const OwnerFilter money(QStringLiteral("MoneyPower"));
        // 500 + 200 - 50 = 650 on 15 March.
        QCOMPARE(s.balance(acc->index, QDate(2026, 3, 15), money, read), 650.0);
        QVERIFY(read.ok);
        Outcome o;
        const RowSet r = cards::accountFigures(f.db(), Session(), QDate(2026, 3, 15), o);
        QVERIFY(o.ok);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.value(0, QStringLiteral("Balance")).toDouble(), 650.0);
        // The month movement runs over the whole month, as on the card.
        QCOMPARE(r.value(0, QStringLiteral("MonthSum")).toDouble(), -850.0);
    }

    void createAndChange()
    {
        Outcome read;
        test::BookFixture f;
        AccountService s(f.db());
        Outcome o = s.create(QStringLiteral("现金"), QStringLiteral("0"), QStringLiteral("管理员"));
        QCOMPARE(o.message, QStringLiteral("帐户　现金　新增成功"));
        // An empty owner is accepted.
        QVERIFY(s.create(QStringLiteral("银行"), QStringLiteral("12.5"), {}).ok);
        struct Case {
            const char *name;
            QString text;
            QString base;
            QString message;
        };
        // Each input is refused with its message: empty name, a name already taken, a base with
        // two points, a negative base, and a base with letters in it.
        const Case refused[] = {
            {"empty name", QString(), QStringLiteral("1"), kMsgAccountNameEmpty},
            {"taken", QStringLiteral("现金"), QStringLiteral("1"), kMsgAccountExists},
            {"two points", QStringLiteral("新"), QStringLiteral("1.2.3"), kMsgBadAmount},
            {"minus", QStringLiteral("新"), QStringLiteral("-5"), kMsgBadAmount},
            {"letters", QStringLiteral("新"), QStringLiteral("5元"), kMsgBadAmount},
        };
        const qint64 bank = s.findByName(QStringLiteral("银行"), read)->index;
        for (const Case &c : refused) {
            QCOMPARE(s.create(c.text, c.base, {}).message, c.message);
            // A change is refused the same way, before anything is written.
            QCOMPARE(s.change(bank, c.text, c.base).message, c.message);
            // After each refusal, bank still has its name and its base of 12.5.
            const auto after = s.find(bank, read);
            QCOMPARE(after->name, QStringLiteral("银行"));
            QCOMPARE(after->base, 12.5);
        }
        QCOMPARE(f.db().isOpen(), true);
        Query q(f.db());
        // Only the two accepted accounts exist past key 1, so none of the refused creates wrote a
        // row.
        QCOMPARE(q.scalar(QStringLiteral("Select count(*) From Account Where AccountIndex > 1")).toInt(), 2);
        o = s.change(bank, QStringLiteral("农业银行"), QStringLiteral("30"));
        QCOMPARE(o.message, QStringLiteral("帐户　农业银行　修改成功"));
        QCOMPARE(s.find(bank, read)->base, 30.0);
        // Keeping the name while changing the amount is no clash with itself.
        QVERIFY(s.change(bank, QStringLiteral("农业银行"), QStringLiteral("31")).ok);
        // A key with no account behind it gets kMsgAccountEditGone.
        QCOMPARE(s.change(999, QStringLiteral("别的"), QStringLiteral("1")).message, kMsgAccountEditGone);
    }

    void deleteTakesDepositsOffBills()
    {
        Outcome read;
        test::BookFixture f;
        const qint64 cash = f.addAccount(QStringLiteral("现金"), 0);
        const qint64 bank = f.addAccount(QStringLiteral("银行"), 0);
        const qint64 bill =
            f.addBill(kSale, QDate(2026, 3, 1), QStringLiteral("客户甲"), {}, QStringLiteral("未结算"), 130);
        f.addMoney(1, cash, QDate(2026, 3, 1), QStringLiteral("客户甲"), 100, {}, bill);
        f.addMoney(1, cash, QDate(2026, 3, 2), QStringLiteral("客户甲"), 0, {}, bill); // a deposit of 0
        f.addMoney(1, bank, QDate(2026, 3, 2), QStringLiteral("客户甲"), 30, {}, bill);
        // A cash row not tied to any bill. It must also go with the account.
        f.addMoney(1, cash, QDate(2026, 3, 3), QStringLiteral("客户乙"), 7);
        AccountService s(f.db());
        // Removing cash deletes every cash money row, bill deposits included.
        QVERIFY(s.remove(cash).ok);
        Query q(f.db());
        QCOMPARE(q.scalar(QStringLiteral("Select count(*) From MoneyTable Where MoneyAccount = ?"), {cash})
                     .toInt(),
                 0);
        // A missing account is an empty result, not a failed read.
        QVERIFY(!s.find(cash, read));
        QVERIFY(read.ok);
        // The bill's BillMoney must equal the sum of its remaining deposits: only bank's 30.
        const double left =
            q.scalar(QStringLiteral("Select Sum(MoneySum) From MoneyTable Where MoneyBill = ?"), {bill})
                .toDouble();
        QCOMPARE(
            q.scalar(QStringLiteral("Select BillMoney From Bill Where BillIndex = ?"), {bill}).toDouble(),
            left);
        QCOMPARE(left, 30.0);
        // A second removal finds nothing to remove.
        QCOMPARE(s.remove(cash).message, kMsgAccountEditGone);
    }

    void searchNarrowsAccountLists()
    {
        test::BookFixture f;
        f.addAccount(QStringLiteral("现金"), 0);
        f.addAccount(QStringLiteral("工商银行"), 0, QStringLiteral("张伟"));
        f.addAccount(QStringLiteral("农业银行"), 0, QStringLiteral("李娜"));
        Session s;
        // 张伟 signs in without the all-data right.
        s.signIn(QStringLiteral("张伟"), QStringLiteral("新增单据"));
        Outcome o;
        PickLists lists(f.db(), o);
        // Without that right, the search keeps only 张伟's own account that contains 银行. 现金 does not
        // contain it.
        AccountService::applySearch(s, f.db().dialect(), QStringLiteral("银行"));
        QCOMPARE(lists.accounts(s.accountFilter), QStringList{QStringLiteral("工商银行")});
        // With the all-data right, owners no longer narrow the list: both banks match.
        s.rights.allData = true;
        AccountService::applySearch(s, f.db().dialect(), QStringLiteral("银行"));
        QCOMPARE(lists.accounts(s.accountFilter),
                 (QStringList{QStringLiteral("工商银行"), QStringLiteral("农业银行")}));
        // An empty search with all data lists all three accounts.
        AccountService::applySearch(s, f.db().dialect(), QString());
        QCOMPARE(lists.accounts(s.accountFilter).size(), 3);
        // Checks the outcome of building PickLists, which is the only thing that writes o.
        QVERIFY(o.ok);
    }

    // The search window lists accounts by pinyin; the editors keep the order
    // they were added in, so that their first account stays the proposal.
    void accountListsInPinyinForSearch()
    {
        test::BookFixture f;
        f.addAccount(QStringLiteral("现金"), 0);
        f.addAccount(QStringLiteral("招商银行"), 0);
        f.addAccount(QStringLiteral("Alipay"), 0);
        f.addAccount(QStringLiteral("工商银行"), 0);
        f.addAccount(QStringLiteral("北京账户"), 0);
        Session s;
        s.signIn(QStringLiteral("管理员"), QStringLiteral("新增单据，数据总览"));
        Outcome o;
        PickLists lists(f.db(), o);
        // With true the list follows pinyin order: Alipay, bei, gong, xian, zhao.
        QCOMPARE(lists.accounts(s.accountFilter, true),
                 (QStringList{"Alipay", "北京账户", "工商银行", "现金", "招商银行"}));
        // Without it, the accounts keep the order in which they were added.
        QCOMPARE(lists.accounts(s.accountFilter),
                 (QStringList{"现金", "招商银行", "Alipay", "工商银行", "北京账户"}));
        QVERIFY(o.ok);
    }
};

QTEST_GUILESS_MAIN(TestMoneyReports)
#include "tst_moneyreports.moc"
