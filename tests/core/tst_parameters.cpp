// Money-bill parameter lists: duplicates checked within one type only, change
// and delete of the first matching row, and the data-edit password store.
#include "core/common/editpassword.h"
#include "core/db/query.h"
#include "core/parameters/parameterstore.h"
#include "support/templatecopy.h"

#include <QtTest>
#include <sys/resource.h>
#include <unistd.h>

using namespace th;
using namespace th::parameters;

namespace {
// Caps this process's address space a little above what it uses now, so that
// the password hash cannot get its working memory, as when memory runs out.
class MemoryCap {
public:
    // Reads the process's current address-space use and lowers only the soft limit. The hard limit
    // is copied from m_old. If any step fails, the limit is left as it was and on() stays false.
    MemoryCap()
    {
        QFile statm(QStringLiteral("/proc/self/statm"));
        // If the old limit cannot be read or statm cannot be opened, m_on stays false, so the
        // destructor has nothing to restore.
        if (getrlimit(RLIMIT_AS, &m_old) != 0 || !statm.open(QIODevice::ReadOnly))
            return;
        // The first field of statm is the total program size in pages, and multiplying by the page
        // size gives bytes. A missing or unparsable field yields 0, which keeps the cap off below.
        const rlim_t used = statm.readAll().split(' ').value(0).toULongLong() * rlim_t(sysconf(_SC_PAGESIZE));
        rlimit cap = m_old;
        // Allows 16 MiB above current use (16 << 20 = 16777216 bytes). For example, 200 MiB in use
        // gives a soft limit of 216 MiB.
        cap.rlim_cur = used + (16u << 20);
        // The cap counts as on only when a size was read and setrlimit accepted the new limit.
        m_on = used > 0 && setrlimit(RLIMIT_AS, &cap) == 0;
    }
    ~MemoryCap()
    {
        // Restores the saved limit only when this object lowered it.
        if (m_on)
            setrlimit(RLIMIT_AS, &m_old);
    }
    bool on() const { return m_on; }

private:
    // The limits in force before the cap, zeroed until getrlimit fills them.
    rlimit m_old{};
    bool m_on = false;
};
} // namespace

// init and cleanup give each test its own freshly copied set, so rows written by one test never
// reach the next.
class TestParameters : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    // Incremented in init so that each test's database name and copied file name differ from every
    // earlier test's.
    int m_round = 0;

    // Counts rows matching both the type and the value, so the same value stored under another
    // type is not counted.
    int count(int type, const QString &value)
    {
        Query q(*m_db);
        return q
            .scalar(QStringLiteral(
                        "SELECT count(*) FROM Parameter WHERE ParameterType = ? AND ParameterValue = ?"),
                    {type, value})
            .toInt();
    }

private slots:
    void init()
    {
        // The pre-increment means the first test uses round 1 for both the database name and the
        // file.
        m_db = std::make_unique<Database>(QStringLiteral("params%1").arg(++m_round));
        QVERIFY(templatecopy::open(m_dir, *m_db, QStringLiteral("p%1.ddb").arg(m_round)).ok);
        Query q(*m_db);
        // Empties the copied Parameter table and seeds exactly one kind and one voucher. The tests
        // below rely on these two rows alone.
        QVERIFY(q.exec(QStringLiteral("DELETE FROM Parameter")) >= 0);
        QVERIFY(add(*m_db, Kind, QStringLiteral("销售收入")).ok);
        QVERIFY(add(*m_db, Voucher, QStringLiteral("现金")).ok);
    }
    void cleanup() { m_db.reset(); }

    void addChecksWithinOneType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message"); // empty: accepted
        // Each row pairs a value with a type. A value clashes only with its own type's rows, and
        // an empty value gets its type's own message.
        QTest::newRow("kind exists") << int(Kind) << "销售收入"
                                     << "存在同名的种类，请改名";
        QTest::newRow("same name as another type's") << int(Voucher) << "销售收入"
                                                     << "";
        QTest::newRow("voucher exists") << int(Voucher) << "现金"
                                        << "存在同名的凭证，请改名";
        QTest::newRow("kind named like a voucher") << int(Kind) << "现金"
                                                   << "";
        QTest::newRow("empty kind") << int(Kind) << ""
                                    << "种类名不能为空";
        QTest::newRow("empty type") << int(MoneyType) << ""
                                    << "类别名不能为空";
        QTest::newRow("empty voucher") << int(Voucher) << ""
                                       << "凭证名不能为空";
        // A name holding an apostrophe is accepted and stored like any other.
        QTest::newRow("quote in name") << int(MoneyType) << "O'Brien"
                                       << "";
    }
    void addChecksWithinOneType()
    {
        QFETCH(int, type);
        QFETCH(QString, value);
        QFETCH(QString, message);
        // Counting first lets the check hold either way. An accepted value adds exactly one row
        // and a refused one adds none. For example, "kind exists" counts 1 before, gets a message,
        // and must still count 1.
        const int before = count(type, value);
        const Outcome o = add(*m_db, type, value);
        QCOMPARE(o.message, message);
        QCOMPARE(count(type, value), before + (message.isEmpty() ? 1 : 0));
    }

    void listKeepsTableOrder()
    {
        QVERIFY(add(*m_db, Kind, QStringLiteral("房租")).ok);
        QVERIFY(add(*m_db, Kind, QStringLiteral("工资")).ok);
        Outcome o;
        // Entries come back in the order they were added: the seeded kind, then the two new ones.
        // No money type is seeded, so that list is empty.
        QCOMPARE(list(*m_db, Kind, o),
                 QStringList({QStringLiteral("销售收入"), QStringLiteral("房租"), QStringLiteral("工资")}));
        QCOMPARE(list(*m_db, MoneyType, o), QStringList());
    }

    void changeRules()
    {
        // Unchanged: success, nothing written.
        QVERIFY(change(*m_db, Kind, QStringLiteral("销售收入"), QStringLiteral("销售收入")).ok);
        // An empty new name is refused with the kind's empty-name message.
        QCOMPARE(change(*m_db, Kind, QStringLiteral("销售收入"), QString()).message,
                 QStringLiteral("种类名不能为空"));
        QVERIFY(add(*m_db, Kind, QStringLiteral("房租")).ok);
        // Renaming onto another existing kind is refused with the kind-exists message.
        QCOMPARE(change(*m_db, Kind, QStringLiteral("房租"), QStringLiteral("销售收入")).message,
                 QStringLiteral("存在同名的种类，请改名"));
        // A kind may take a voucher's name.
        QVERIFY(change(*m_db, Kind, QStringLiteral("房租"), QStringLiteral("现金")).ok);
        // After the rename there is one kind and one voucher with the same value, and the old kind
        // name is gone.
        QCOMPARE(count(Kind, QStringLiteral("房租")), 0);
        QCOMPARE(count(Kind, QStringLiteral("现金")), 1);
        QCOMPARE(count(Voucher, QStringLiteral("现金")), 1);
        // Gone meanwhile.
        QCOMPARE(change(*m_db, Kind, QStringLiteral("不存在"), QStringLiteral("新")).message,
                 kMsgChangedGone);
    }

    // Twins made by editing the file directly (a set from before entries were
    // kept unique by an index) change and go one at a time.
    void twinsChangeOneAtATime()
    {
        Query q(*m_db);
        // Dropping the unique index lets two identical rows be inserted. The counts below read
        // these type-2 rows back as MoneyType.
        QVERIFY(q.exec(QStringLiteral("DROP INDEX IF EXISTS ux_Parameter_Value")) >= 0);
        QVERIFY(q.insert(QStringLiteral("Parameter"),
                         {{"ParameterType", 2}, {"ParameterValue", QStringLiteral("货款")}}) > 0);
        QVERIFY(q.insert(QStringLiteral("Parameter"),
                         {{"ParameterType", 2}, {"ParameterValue", QStringLiteral("货款")}}) > 0);
        // With two identical rows, one change renames exactly one of them: one keeps the old name
        // and one takes the new.
        QVERIFY(change(*m_db, MoneyType, QStringLiteral("货款"), QStringLiteral("订金")).ok);
        QCOMPARE(count(MoneyType, QStringLiteral("货款")), 1);
        QCOMPARE(count(MoneyType, QStringLiteral("订金")), 1);
        // add plus a raw insert leaves two identical rows. remove then deletes one, so one
        // remains.
        QVERIFY(add(*m_db, MoneyType, QStringLiteral("甲")).ok);
        QVERIFY(q.insert(QStringLiteral("Parameter"),
                         {{"ParameterType", 2}, {"ParameterValue", QStringLiteral("甲")}}) > 0);
        QVERIFY(remove(*m_db, MoneyType, QStringLiteral("甲")).ok);
        QCOMPARE(count(MoneyType, QStringLiteral("甲")), 1);
    }

    void deleteRules()
    {
        // A voucher that was never added reports the deleted-gone message.
        QCOMPARE(checkPresent(*m_db, Voucher, QStringLiteral("支票")).message, kMsgDeletedGone);
        QVERIFY(checkPresent(*m_db, Voucher, QStringLiteral("现金")).ok);
        QVERIFY(remove(*m_db, Voucher, QStringLiteral("现金")).ok);
        QCOMPARE(count(Voucher, QStringLiteral("现金")), 0);
        // A second remove of the same value reports gone rather than succeeding again.
        QCOMPARE(remove(*m_db, Voucher, QStringLiteral("现金")).message, kMsgDeletedGone);
        // Deleting the voucher leaves the seeded kind untouched.
        QCOMPARE(count(Kind, QStringLiteral("销售收入")), 1);
    }

    void editPasswordSetAndRemove()
    {
        // The freshly copied set requires no data-edit password.
        QCOMPARE(editpassword::state(*m_db), editpassword::State::NotRequired);
        QVERIFY(setEditPassword(*m_db, QStringLiteral("Abc")).ok);
        QCOMPARE(editpassword::state(*m_db), editpassword::State::Required);
        Query q(*m_db);
        // Row 1 holds an encoded Argon2id hash, recognised by its prefix, rather than the password
        // text.
        QVERIFY(q.scalar(QStringLiteral("SELECT PowerEditKey FROM PowerEdit WHERE PowerEditIndex = 1"))
                    .toString()
                    .startsWith(QStringLiteral("$argon2id$")));
        // The check is case-sensitive: the lowercase form is refused with the wrong-password
        // message.
        QCOMPARE(editpassword::check(*m_db, QStringLiteral("abc")).message, editpassword::kMsgWrong);
        QVERIFY(editpassword::check(*m_db, QStringLiteral("Abc")).ok);
        // An empty password removes it: every later prompt passes at once.
        QVERIFY(setEditPassword(*m_db, QString()).ok);
        QCOMPARE(editpassword::state(*m_db), editpassword::State::NotRequired);
        // The row gone: refused with its message.
        QVERIFY(q.exec(QStringLiteral("DELETE FROM PowerEdit")) == 1);
        QCOMPARE(setEditPassword(*m_db, QStringLiteral("x")).message, kMsgEditPasswordGone);
    }

    // A new password that cannot be hashed is refused and the old one stays;
    // it is never stored as "no password".
    void editPasswordKeptWhenHashingFails()
    {
        // A known password is set first, so a failed change can be told apart from having no
        // password.
        QVERIFY(setEditPassword(*m_db, QStringLiteral("Abc")).ok);
        Outcome o;
        {
            // The inner scope lifts the cap before the checks below, which need memory to hash
            // again.
            MemoryCap cap;
            // If the cap cannot be applied, the test fails instead of passing without a hashing
            // failure.
            QVERIFY(cap.on());
            o = setEditPassword(*m_db, QStringLiteral("Xyz"));
        }
        QVERIFY(!o.ok);
        QCOMPARE(o.message, QStringLiteral("密码加密失败，资料修改密码未改变"));
        QCOMPARE(editpassword::state(*m_db), editpassword::State::Required);
        QVERIFY(editpassword::check(*m_db, QStringLiteral("Abc")).ok);
        QCOMPARE(editpassword::check(*m_db, QStringLiteral("Xyz")).message, editpassword::kMsgWrong);
    }
};

QTEST_GUILESS_MAIN(TestParameters)
#include "tst_parameters.moc"
