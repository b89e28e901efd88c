// Several processes on one account set: bills saved at once from two processes,
// a bill window killed half-way, found again as an unfinished bill, and two
// stations editing the same records.
#include "core/db/rowstamp.h"
#include "core/goods/goodsbillservice.h"
#include "core/goods/unfinishedbills.h"
#include "core/money/accountservice.h"
#include "core/money/moneybillservice.h"
#include "core/parameters/parameterstore.h"
#include "core/partners/partnerservice.h"
#include "core/products/productservice.h"
#include "core/users/userstore.h"
#include "support/goodsfixture.h"

#include <QProcess>
#include <QTest>
#include <cstdio>
#include <thread>

using namespace th;
using namespace th::goods;

namespace {

// Name of the environment variable that start() sets for each child; main() reads it, and when it
// is non-empty the process plays that role instead of running the tests.
const char *kRoleVar = "TH_CONCURRENCY_ROLE";
// Carries the database path from f->db->path(), so every child opens the same account set as the
// fixture.
const char *kSetVar = "TH_CONCURRENCY_SET";
// The parent and two writer children each save this many bills and receipts, so the save test
// expects exactly 3 × 20 = 60 of each.
constexpr int kBillsPerProcess = 20;
// Every process adds the same names 0 to 14, so each table must end with 15 rows, not 45.
constexpr int kNamesPerProcess = 15;

// Every bill shares this date and partner, so the numbers proposed by concurrent processes fall in
// the same sequence and can clash.
BillHeader saleHeader(const QString &serial)
{
    BillHeader h;
    h.kind = kKindSale;
    h.date = QDate(2025, 3, 7);
    h.partner = QStringLiteral("客户甲");
    h.serial = serial;
    return h;
}

// Quantity, price and amount are given as text, the way a bill window passes them.
LineInput oneLine()
{
    LineInput l;
    l.serial = QStringLiteral("A1");
    l.name = QStringLiteral("螺丝");
    l.quantity = QStringLiteral("1");
    l.price = QStringLiteral("3");
    l.amount = QStringLiteral("3");
    return l;
}

// Saves bills the way the bill windows do: number proposed when the window
// opens, a line (which fixes the number: one taken meanwhile gives way to the
// next free one), the save; then a receipt from the money window. Returns the
// messages of every refusal or failure.
QStringList saveBills(Database &db, int count)
{
    Outcome read;
    QStringList failures;
    for (int i = 0; i < count; ++i) {
        // A new service for each bill, so nothing such as renumbered() carries over from the
        // previous one.
        GoodsBillService s(db);
        BillHeader h = saleHeader(QString());
        h.serial = h.proposed = s.proposeSerial(kKindSale, h.date, read);
        qint64 bill = 1;
        // The draft role prints bill after this call, and the killed-window test matches it
        // against the unfinished bill's index, so addLine leaves the created bill's index here.
        Outcome o = s.addLine(bill, h, oneLine());
        // If another process took the proposed number after the window opened, renumbered() holds
        // the next free one; the header must carry it too, or the save would use a number that is
        // now taken.
        if (!s.renumbered().isEmpty())
            h.serial = h.proposed = s.renumbered();
        // The save runs only after the line succeeded; either failure's message is collected.
        if (o)
            o = s.saveNew(bill, h);
        if (!o)
            failures << o.message;

        // The receipt is posted even when the bill failed, which is why the test expects 60
        // MoneyTable rows alongside 60 bills.
        money::MoneyBillService m(db);
        money::MoneyInput in;
        in.kind = money::kKindReceipt;
        in.account = QStringLiteral("现金");
        in.date = h.date;
        in.partner = h.partner;
        in.amount = QStringLiteral("1");
        in.reason = QStringLiteral("销售收入");
        in.type = QStringLiteral("现金");
        in.token = QStringLiteral("收据");
        in.serial = in.proposed = m.proposeSerial(in.kind, in.date, read);
        if (const Outcome mo = m.saveNew(in, modules::kSell, 1); !mo)
            failures << mo.message;
    }
    return failures;
}

// Adds the same names as every other process: customers, accounts, users and
// parameter entries. Prints what failed other than "already there".
void addNames(Database &db, const Session &session, int count)
{
    // A refusal whose message equals `exists` is the expected result of losing the race for a
    // name; any other failure prints a FAIL line, which the parent looks for.
    const auto report = [](const Outcome &o, const QString &exists) {
        if (!o && o.message != exists)
            std::printf("FAIL %s\n", o.message.toUtf8().constData());
    };
    for (int i = 0; i < count; ++i) {
        // The names depend only on i, so every process tries the identical set of names in the
        // same order.
        const QString n = QString::number(i);
        partners::PartnerInput p;
        p.name = QStringLiteral("同名客户") + n;
        report(partners::add(db, session, p), partners::kMsgCustomerExists);
        money::AccountService a(db);
        report(a.create(QStringLiteral("同名帐户") + n, QStringLiteral("0"), QStringLiteral("小王")),
               money::kMsgAccountExists);
        users::Input u;
        u.name = QStringLiteral("同名用户") + n;
        report(users::add(db, u), users::kMsgNameExists);
        // The duplicate-entry message for parameters comes from texts(Kind) rather than a
        // constant.
        report(parameters::add(db, parameters::Kind, QStringLiteral("同名项目") + n),
               parameters::texts(parameters::Kind).duplicate);
    }
}

// Returns 3 when the set cannot be opened; the names and writer roles print DONE and return 0; any
// other role becomes the killed bill window and never returns.
int runChild(const QString &role, const QString &set)
{
    Database db(QStringLiteral("child"));
    if (!db.open(set))
        return 3;
    if (role == QLatin1String("names")) {
        Session session;
        session.partnerType = 1;
        session.currentUser = QStringLiteral("小王");
        addNames(db, session, kNamesPerProcess);
        std::printf("DONE\n");
        return 0;
    }
    if (role == QLatin1String("writer")) {
        // Each failure goes on its own FAIL line; severalProcessesSaveAtOnce fails if any appear.
        for (const QString &f : saveBills(db, kBillsPerProcess))
            std::printf("FAIL %s\n", f.toUtf8().constData());
        std::printf("DONE\n");
        return 0;
    }
    // A bill window that has written its first line and is then killed.
    GoodsBillService s(db);
    qint64 bill = 1;
    // This fixed serial is the one killedBillWindowIsFoundAgain expects to find; exit code 4
    // reports a failed line.
    if (!s.addLine(bill, saleHeader(QStringLiteral("CH25030799")), oneLine()))
        return 4;
    // The READY line is the handshake with the parent. The flush matters because stdout is a pipe
    // and buffered, so without it the parent would wait on canReadLine until its timeout.
    std::printf("READY %lld\n", bill);
    std::fflush(stdout);
    // Sleeps forever so the draft stays held by a live process until the parent kills it.
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

} // namespace

class TestConcurrency : public QObject {
    Q_OBJECT

    th::testing::GoodsFixture *f = nullptr;

    // Relaunches this same executable with the role and the set path in its environment. The
    // QProcess is parented to the test object, so it is deleted with it.
    QProcess *start(const QString &role)
    {
        auto *p = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kRoleVar), role);
        env.insert(QString::fromLatin1(kSetVar), f->db->path());
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(), {});
        return p;
    }

private slots:
    void init()
    {
        // Each test function gets a new fixture and database, and cleanup() deletes it.
        f = new th::testing::GoodsFixture;
        QVERIFY(f->open());
    }
    void cleanup() { delete f; }

    // Three processes post bills and receipts at once, each number proposed
    // as the windows do: no save is refused, and no two bills share a number.
    void severalProcessesSaveAtOnce()
    {
        // Two children plus the parent make the three writers that the 3 × kBillsPerProcess counts
        // rely on.
        const QList<QProcess *> children{start(QStringLiteral("writer")), start(QStringLiteral("writer"))};
        for (QProcess *c : children)
            QVERIFY(c->waitForStarted());
        // The parent saves while the children run, so all three processes write to the set at the
        // same time.
        const QStringList mine = saveBills(*f->db, kBillsPerProcess);
        for (QProcess *child : children) {
            // Waits up to 120 seconds for each child before reading all of its output.
            QVERIFY(child->waitForFinished(120000));
            const QString out = QString::fromUtf8(child->readAllStandardOutput());
            QCOMPARE(child->exitCode(), 0);
            QVERIFY2(out.contains(QStringLiteral("DONE")), qPrintable(out));
            QVERIFY2(!out.contains(QStringLiteral("FAIL")), qPrintable(out));
        }
        QVERIFY2(mine.isEmpty(), qPrintable(mine.join(QLatin1Char('\n'))));
        const int all = 3 * kBillsPerProcess;
        const QString bills = QStringLiteral("From Bill Where BillIndex > 1");
        QCOMPARE(f->count(QStringLiteral("Select count(*) ") + bills), all);
        // Uses the same filter as the total count; equal results (60 and 60) mean no two bills
        // share a serial.
        QCOMPARE(f->count(QStringLiteral("Select count(Distinct BillSerial) ") + bills), all);
        // Each bill has exactly one line, so Store must hold one row per bill.
        QCOMPARE(f->count(QStringLiteral("Select count(*) From Store")), all);
        const QString receipts = QStringLiteral("From MoneyTable Where MoneyIndex > 1");
        QCOMPARE(f->count(QStringLiteral("Select count(*) ") + receipts), all);
        QCOMPARE(f->count(QStringLiteral("Select count(Distinct MoneySerial) ") + receipts), all);
    }

    // Three processes add the same customers, accounts, users and parameter
    // entries at the same moment: each name is stored once.
    void sameNameFromSeveralProcessesIsStoredOnce()
    {
        const QList<QProcess *> children{start(QStringLiteral("names")), start(QStringLiteral("names"))};
        for (QProcess *c : children)
            QVERIFY(c->waitForStarted());
        Session session;
        session.partnerType = 1;
        session.currentUser = QStringLiteral("小王");
        // The parent adds the same names while the children do, making a third contender for each
        // one.
        addNames(*f->db, session, kNamesPerProcess);
        for (QProcess *child : children) {
            QVERIFY(child->waitForFinished(120000));
            const QString out = QString::fromUtf8(child->readAllStandardOutput());
            QVERIFY2(out.contains(QStringLiteral("DONE")) && !out.contains(QStringLiteral("FAIL")),
                     qPrintable(out));
        }
        // For each table, the total row count and the distinct-name count under the prefix must
        // both be 15. A name stored twice would raise the first count above the second.
        const struct {
            const char *sql;
            const char *prefix;
        } tables[] = {
            {"Select count(*), count(Distinct CustomerName) From Customer Where CustomerName Like ?",
             "同名客户%"},
            {"Select count(*), count(Distinct AccountName) From Account Where AccountName Like ?",
             "同名帐户%"},
            {"Select count(*), count(Distinct PowerName) From Power Where PowerName Like ?", "同名用户%"},
            {"Select count(*), count(Distinct ParameterValue) From Parameter Where ParameterValue Like ?",
             "同名项目%"},
        };
        for (const auto &t : tables) {
            Query q(*f->db);
            QVERIFY(q.open(QString::fromUtf8(t.sql), {QString::fromUtf8(t.prefix)}));
            QVERIFY(q.next());
            QCOMPARE(q.raw().value(0).toInt(), kNamesPerProcess);
            QCOMPARE(q.raw().value(1).toInt(), kNamesPerProcess);
        }
    }

    void killedBillWindowIsFoundAgain()
    {
        QProcess *child = start(QStringLiteral("draft"));
        QVERIFY(child->waitForStarted());
        // Stops waiting once the child has printed a line or has died. If it died, the line read
        // below will not start with READY, and the assertion shows what was read.
        QTRY_VERIFY_WITH_TIMEOUT(child->canReadLine() || child->state() != QProcess::Running, 30000);
        const QString line = QString::fromUtf8(child->readLine()).trimmed();
        QVERIFY2(line.startsWith(QStringLiteral("READY ")), qPrintable(line));
        // Skips the six characters of "READY " to get the bill index.
        const qint64 bill = line.mid(6).toLongLong();

        // While its window lives, the bill is nobody's unfinished business.
        Outcome o;
        // While the window's process lives, its draft is not reported as unfinished.
        QVERIFY(drafts::unfinished(*f->db, o).isEmpty());
        QVERIFY(o.ok);

        // Killing the child leaves its draft behind without cleanup, which is what unfinished()
        // must now report.
        child->kill();
        QVERIFY(child->waitForFinished());
        const QList<UnfinishedBill> found = drafts::unfinished(*f->db, o);
        QVERIFY(o.ok);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].index, bill);
        QCOMPARE(found[0].serial, QStringLiteral("CH25030799"));
        QCOMPARE(found[0].lines, 1);

        // Deleting it removes the bill, its lines and its mark together.
        GoodsBillService s(*f->db);
        // rowsOf() returning 0 afterwards shows the lines went with the bill.
        QVERIFY(s.deleteBill(bill).ok);
        QCOMPARE(f->rowsOf(bill), 0);
        QVERIFY(drafts::unfinished(*f->db, o).isEmpty());
    }

    // Station A opens a record, station B changes and saves it, then A saves:
    // A is refused, B's change stays, and A's save goes through once reopened.
    void changedElsewhereIsRefused_data()
    {
        // One row per kind of record; the three "bill" rows share the bill branch below.
        QTest::addColumn<QString>("record");
        for (const char *r :
             {"bill header", "bill line", "bill settled", "money bill", "product", "partner", "account"})
            QTest::newRow(r) << QString::fromLatin1(r);
    }
    void changedElsewhereIsRefused()
    {
        Outcome read;
        QFETCH(QString, record);
        // A second connection to the same file plays station B, changing records behind A's back.
        Database other(QStringLiteral("station-b"));
        QVERIFY(other.open(f->db->path()).ok);
        Database &a = *f->db;
        const QString refused = rowstamp::kMsgChangedElsewhere;

        if (record.startsWith(QLatin1String("bill"))) {
            qint64 bill = 1;
            BillHeader h = saleHeader(QStringLiteral("CH25030710"));
            {
                GoodsBillService s(a);
                QVERIFY(s.addLine(bill, h, oneLine()).ok);
                QVERIFY(s.saveNew(bill, h).ok);
            }
            GoodsBillService sa(a);
            // A's stamp is taken before B changes anything, so it is stale once B saves.
            const auto seen = sa.load(bill, read);
            QVERIFY(seen && !seen->stamp.isEmpty());
            // count() returns the first column of the first row, which here is the StoreIndex of
            // the bill's only line.
            const qint64 line =
                f->count(QStringLiteral("Select StoreIndex From Store Where StoreBill = ?"), {bill});
            GoodsBillService sb(other);
            // B loads the bill and takes its current stamp, so B's own write is accepted.
            sb.setSeen(sb.load(bill, read)->stamp);
            if (record == QLatin1String("bill header")) {
                BillHeader hb = h;
                hb.remark = QStringLiteral("B 改的");
                QVERIFY(sb.saveEdited(bill, hb).ok);
            } else if (record == QLatin1String("bill line")) {
                LineInput l = oneLine();
                l.quantity = QStringLiteral("2");
                l.amount = QStringLiteral("6");
                QVERIFY(sb.changeLine(bill, kKindSale, line, l).ok);
            } else {
                QVERIFY(sb.settle(bill).ok);
            }
            // A snapshot of the bill's stamp after B's change; comparing it later proves that none
            // of A's refused writes changed the bill.
            const QByteArray afterB = rowstamp::ofBill(a, bill);
            // Every write A could make to the bill is refused, and nothing of it is written.
            sa.setSeen(seen->stamp);
            BillHeader ha = h;
            ha.remark = QStringLiteral("A 改的");
            QCOMPARE(sa.saveEdited(bill, ha).message, refused);
            QCOMPARE(sa.addLine(bill, h, oneLine()).message, refused);
            QCOMPARE(sa.changeLine(bill, kKindSale, line, oneLine()).message, refused);
            QCOMPARE(sa.deleteLine(bill, kKindSale, line).message, refused);
            QCOMPARE(rowstamp::ofBill(a, bill), afterB);
            // Reopened, A sees B's change and may save over it.
            sa.setSeen(sa.load(bill, read)->stamp);
            QVERIFY(sa.saveEdited(bill, ha).ok);
            // A's own writes keep its stamp current: a second save needs no reopening.
            QVERIFY(sa.addLine(bill, h, oneLine()).ok);
            QVERIFY(sa.saveEdited(bill, ha).ok);
        } else if (record == QLatin1String("money bill")) {
            money::MoneyInput in;
            in.kind = money::kKindReceipt;
            in.account = QStringLiteral("现金");
            in.date = QDate(2025, 3, 7);
            in.partner = QStringLiteral("客户甲");
            in.amount = QStringLiteral("100");
            in.reason = QStringLiteral("销售收入");
            in.type = QStringLiteral("现金");
            in.token = QStringLiteral("收据");
            in.serial = QStringLiteral("SR25030701");
            qint64 key = 0;
            // saveNew writes the new bill's key into `key`.
            QVERIFY(money::MoneyBillService(a).saveNew(in, modules::kSell, 1, &key).ok);
            money::MoneyBillService sa(a), sb(other);
            const auto seen = sa.load(key, read);
            QVERIFY(seen);
            money::MoneyInput inB = in;
            inB.amount = QStringLiteral("80");
            QVERIFY(sb.saveEdited(key, inB, sb.load(key, read)->stamp).ok);
            money::MoneyInput inA = in;
            inA.remark = QStringLiteral("A 改的");
            QCOMPARE(sa.saveEdited(key, inA, seen->stamp).message, refused);
            // The stored sum is still B's 80, not the original 100, so A's refused edit changed
            // nothing.
            QCOMPARE(f->number(QStringLiteral("Select MoneySum From MoneyTable Where MoneyIndex = ?"), {key}),
                     80.0);
            QVERIFY(sa.saveEdited(key, inA, sa.load(key, read)->stamp).ok);
        } else if (record == QLatin1String("product")) {
            products::ProductInput seenIn, otherIn;
            QByteArray seen, otherSeen;
            // load fills both the input and the stamp that update must present.
            QVERIFY(products::load(a, f->productA1, seenIn, &seen).ok);
            QVERIFY(products::load(other, f->productA1, otherIn, &otherSeen).ok);
            otherIn.priceOut = QStringLiteral("4");
            QVERIFY(products::update(other, f->productA1, otherIn, otherSeen).ok);
            seenIn.name = QStringLiteral("A 改的");
            // A presents the stamp from before B's price change and is refused.
            QCOMPARE(products::update(a, f->productA1, seenIn, seen).message, refused);
            QCOMPARE(f->number(QStringLiteral("Select ProductPriceOut From Product Where ProductIndex = ?"),
                               {f->productA1}),
                     4.0);
            QVERIFY(products::load(a, f->productA1, seenIn, &seen).ok);
            seenIn.name = QStringLiteral("A 改的");
            QVERIFY(products::update(a, f->productA1, seenIn, seen).ok);
        } else if (record == QLatin1String("partner")) {
            Outcome o;
            const auto seen = partners::find(a, f->customer, o);
            const auto seenB = partners::find(other, f->customer, o);
            QVERIFY(seen && seenB);
            partners::PartnerInput inB = seenB->input;
            inB.phone = QStringLiteral("555");
            QVERIFY(partners::update(other, f->customer, inB, seenB->stamp).ok);
            partners::PartnerInput inA = seen->input;
            inA.name = QStringLiteral("客户甲改");
            // A's stale stamp refuses the rename.
            QCOMPARE(partners::update(a, f->customer, inA, seen->stamp).message, refused);
            // Refused before the rename moved any bill.
            QCOMPARE(f->count(QStringLiteral("Select count(*) From Customer Where CustomerName = ?"),
                              {QStringLiteral("客户甲")}),
                     1);
            // Fetching the record again gives the current stamp, so the rename now goes through.
            QVERIFY(partners::update(a, f->customer, inA, partners::find(a, f->customer, o)->stamp).ok);
        } else {
            money::AccountService sa(a), sb(other);
            const auto seen = sa.find(f->account, read);
            QVERIFY(seen);
            // B changes the account's base to 50 using its fresh stamp.
            QVERIFY(sb.change(f->account, QStringLiteral("现金"), QStringLiteral("50"),
                              sb.find(f->account, read)->stamp)
                        .ok);
            QCOMPARE(
                sa.change(f->account, QStringLiteral("现金柜"), QStringLiteral("0"), seen->stamp).message,
                refused);
            // The base is still B's 50 after A's refused change.
            QCOMPARE(f->number(QStringLiteral("Select AccountBase From Account Where AccountIndex = ?"),
                               {f->account}),
                     50.0);
            QVERIFY(sa.change(f->account, QStringLiteral("现金柜"), QStringLiteral("0"),
                              sa.find(f->account, read)->stamp)
                        .ok);
        }
    }

    // A record that another station deleted can be deleted again without harm.
    void deletingWhatOtherDeletedIsHarmless()
    {
        // A second connection to the same file acts as the other station.
        Database other(QStringLiteral("station-b"));
        QVERIFY(other.open(f->db->path()).ok);
        qint64 bill = 1;
        const BillHeader h = saleHeader(QStringLiteral("CH25030720"));
        GoodsBillService sa(*f->db), sb(other);
        QVERIFY(sa.addLine(bill, h, oneLine()).ok);
        QVERIFY(sa.saveNew(bill, h).ok);
        QVERIFY(sb.deleteBill(bill).ok);
        // Deleting again reports kMsgDeleteGone instead of succeeding, and no rows come back.
        QCOMPARE(sa.deleteBill(bill).message, kMsgDeleteGone);
        QCOMPARE(f->rowsOf(bill), 0);
        QVERIFY(products::remove(other, f->productA12).ok);
        // The second removal of the same product is refused with the not-found message.
        QCOMPARE(products::remove(*f->db, f->productA12).message, products::kMsgNotFoundDelete);
        QCOMPARE(f->count(QStringLiteral("Select count(*) From Product Where ProductIndex > 1")), 1);
    }

    // A bill saved (or opened again and saved) is no longer unfinished.
    void savedBillIsFinished()
    {
        GoodsBillService s(*f->db);
        qint64 bill = 1;
        QVERIFY(s.addLine(bill, saleHeader(QStringLiteral("CH25030701")), oneLine()).ok);
        // Adding a line alone writes a BillDraft row for the bill.
        QCOMPARE(f->count(QStringLiteral("Select count(*) From BillDraft Where DraftBill = ?"), {bill}), 1);
        QVERIFY(s.saveNew(bill, saleHeader(QStringLiteral("CH25030701"))).ok);
        // The save removes the mark, leaving BillDraft empty.
        QCOMPARE(f->count(QStringLiteral("Select count(*) From BillDraft")), 0);
    }
};

int main(int argc, char **argv)
{
    // The role is read before QCoreApplication is built; a child runs runChild and exits with its
    // code, so it never reaches the test runner.
    const QString role = qEnvironmentVariable(kRoleVar);
    QCoreApplication app(argc, argv);
    if (!role.isEmpty())
        return runChild(role, qEnvironmentVariable(kSetVar));
    TestConcurrency t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_concurrency.moc"
