// Several processes on one account set: bills saved at once from two processes,
// and a bill window killed half-way, found again as an unfinished bill.
#include "core/goods/goodsbillservice.h"
#include "core/goods/unfinishedbills.h"
#include "support/goodsfixture.h"

#include <QProcess>
#include <QTest>
#include <cstdio>
#include <thread>

using namespace th;
using namespace th::goods;

namespace {

const char *kRoleVar = "TH_CONCURRENCY_ROLE";
const char *kSetVar = "TH_CONCURRENCY_SET";
constexpr int kBillsPerProcess = 25;

BillHeader saleHeader(const QString &serial)
{
    BillHeader h;
    h.kind = kKindSale;
    h.date = QDate(2025, 3, 7);
    h.partner = QStringLiteral("客户甲");
    h.serial = serial;
    return h;
}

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

// Saves bills the way a bill window does: number proposed when the window
// opens, a line, the save; a number taken meanwhile is replaced by the one offered.
// Returns the messages of the saves that failed.
QStringList saveBills(Database &db, int count)
{
    QStringList failures;
    for (int i = 0; i < count; ++i) {
        GoodsBillService s(db);
        BillHeader h = saleHeader(QString());
        h.serial = s.proposeSerial(kKindSale, h.date);
        qint64 bill = 1;
        Outcome o = s.addLine(bill, h, oneLine());
        if (o)
            o = s.saveNew(bill, h);
        for (int tries = 0; !o && !s.reproposed().isEmpty() && tries < 20; ++tries) {
            h.serial = s.reproposed();
            o = s.saveNew(bill, h);
        }
        if (!o)
            failures << o.message;
    }
    return failures;
}

int runChild(const QString &role, const QString &set)
{
    Database db(QStringLiteral("child"));
    if (!db.open(set))
        return 3;
    if (role == QLatin1String("writer")) {
        for (const QString &f : saveBills(db, kBillsPerProcess))
            std::printf("FAIL %s\n", f.toUtf8().constData());
        std::printf("DONE\n");
        return 0;
    }
    // A bill window that has written its first line and is then killed.
    GoodsBillService s(db);
    qint64 bill = 1;
    if (!s.addLine(bill, saleHeader(QStringLiteral("CH25030799")), oneLine()))
        return 4;
    std::printf("READY %lld\n", bill);
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

} // namespace

class TestConcurrency : public QObject {
    Q_OBJECT

    th::testing::GoodsFixture *f = nullptr;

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
        f = new th::testing::GoodsFixture;
        QVERIFY(f->open());
    }
    void cleanup() { delete f; }

    void twoProcessesSaveAtOnce()
    {
        QProcess *child = start(QStringLiteral("writer"));
        QVERIFY(child->waitForStarted());
        const QStringList mine = saveBills(*f->db, kBillsPerProcess);
        QVERIFY(child->waitForFinished(120000));
        const QString out = QString::fromUtf8(child->readAllStandardOutput());
        QCOMPARE(child->exitCode(), 0);
        QVERIFY2(out.contains(QStringLiteral("DONE")), qPrintable(out));
        QVERIFY2(!out.contains(QStringLiteral("FAIL")), qPrintable(out));
        QVERIFY2(mine.isEmpty(), qPrintable(mine.join(QLatin1Char('\n'))));
        const QString bills = QStringLiteral("From Bill Where BillIndex > 1");
        QCOMPARE(f->count(QStringLiteral("Select count(*) ") + bills), 2 * kBillsPerProcess);
        QCOMPARE(f->count(QStringLiteral("Select count(Distinct BillSerial) ") + bills),
                 2 * kBillsPerProcess);
        QCOMPARE(f->count(QStringLiteral("Select count(*) From Store")), 2 * kBillsPerProcess);
    }

    void killedBillWindowIsFoundAgain()
    {
        QProcess *child = start(QStringLiteral("draft"));
        QVERIFY(child->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(child->canReadLine() || child->state() != QProcess::Running, 30000);
        const QString line = QString::fromUtf8(child->readLine()).trimmed();
        QVERIFY2(line.startsWith(QStringLiteral("READY ")), qPrintable(line));
        const qint64 bill = line.mid(6).toLongLong();

        // While its window lives, the bill is nobody's unfinished business.
        Outcome o;
        QVERIFY(drafts::unfinished(*f->db, o).isEmpty());
        QVERIFY(o.ok);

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
        QVERIFY(s.deleteBill(bill).ok);
        QCOMPARE(f->rowsOf(bill), 0);
        QVERIFY(drafts::unfinished(*f->db, o).isEmpty());
    }

    // A bill saved (or opened again and saved) is no longer unfinished.
    void savedBillIsFinished()
    {
        GoodsBillService s(*f->db);
        qint64 bill = 1;
        QVERIFY(s.addLine(bill, saleHeader(QStringLiteral("CH25030701")), oneLine()).ok);
        QCOMPARE(f->count(QStringLiteral("Select count(*) From BillDraft Where DraftBill = ?"), {bill}), 1);
        QVERIFY(s.saveNew(bill, saleHeader(QStringLiteral("CH25030701"))).ok);
        QCOMPARE(f->count(QStringLiteral("Select count(*) From BillDraft")), 0);
    }
};

int main(int argc, char **argv)
{
    const QString role = qEnvironmentVariable(kRoleVar);
    QCoreApplication app(argc, argv);
    if (!role.isEmpty())
        return runChild(role, qEnvironmentVariable(kSetVar));
    TestConcurrency t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_concurrency.moc"
