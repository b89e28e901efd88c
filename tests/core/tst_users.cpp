// Users: sign-in against stored hashes, rights and owner filters, the user
// form's rules, the rename cascade over the four owner columns, deletes.
#include "core/common/passwords.h"
#include "core/db/query.h"
#include "core/users/userstore.h"
#include "support/templatecopy.h"

#include <QtTest>

using namespace th;

namespace {

// Form input for an ordinary user with only the add right set; the sign-in test shows this stored
// as the range 新增单据, and every other field keeps the defaults of Input.
users::Input clerk(const QString &name)
{
    users::Input in;
    in.name = name;
    in.rights.add = true;
    return in;
}

// Reads a user's PowerIndex by name. When no row matches, the result converts to 0, and the rename
// and delete tests rely on this to prove a name is gone.
qint64 indexOf(Database &db, const QString &name)
{
    Query q(db);
    return q.scalar(QStringLiteral("SELECT PowerIndex FROM Power WHERE PowerName = ?"), {name}).toLongLong();
}

} // namespace

class TestUsers : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Replaced in every init, so each test function and each data row works on its own freshly
    // opened copy.
    std::unique_ptr<Database> m_db;
    // Counts rounds so every round gets a distinct connection name and file. In the third round,
    // for example, these are users3 and users3.ddb inside m_dir.
    int m_round = 0;

private slots:
    void init()
    {
        m_db = std::make_unique<Database>(QStringLiteral("users%1").arg(++m_round));
        // The copy starts with the two fixed users and no others, which later checks count on. If
        // the open fails, the round stops here.
        QVERIFY(templatecopy::open(m_dir, *m_db, QStringLiteral("users%1.ddb").arg(m_round)).ok);
    }
    // Drops the database so the next init can open a new one under a new name.
    void cleanup() { m_db.reset(); }

    void passwordIsStoredAsHashAndVerified()
    {
        users::Input in = clerk(QStringLiteral("张三"));
        in.password = users::Input::Password::Set;
        in.newPassword = QStringLiteral("Secret1");
        QVERIFY(users::add(*m_db, in).ok);
        Query q(*m_db);
        const QString stored =
            q.scalar(QStringLiteral("SELECT PowerKey FROM Power WHERE PowerName = ?"), {in.name}).toString();
        // The stored key must not contain the plain text and must be an argon2id hash string.
        QVERIFY(!stored.contains(QStringLiteral("Secret1")));
        QVERIFY(stored.startsWith(QStringLiteral("$argon2id$")));

        std::optional<users::User> u;
        // Only the letter case differs here, and the sign-in is still refused. u stays empty on
        // this failure.
        Outcome o = users::verify(*m_db, in.name, QStringLiteral("secret1"), u); // other letter case
        QCOMPARE(o.message, users::kMsgWrongPassword);
        QVERIFY(!u);
        // Empty text is refused as well once a password is set.
        o = users::verify(*m_db, in.name, QString(), u);
        QCOMPARE(o.message, users::kMsgWrongPassword);
        o = users::verify(*m_db, in.name, QStringLiteral("Secret1"), u);
        QVERIFY(o.ok);
        QVERIFY(u);
        // The range text is built from the rights; with only the add right it is the single word
        // 新增单据.
        QCOMPARE(u->range, QStringLiteral("新增单据"));
        // The list tells whether a password is set, never what it is.
        const RowSet rows = users::list(*m_db, o);
        // Only the new user's row is checked. Its PowerKey column shows the kPasswordSet marker in
        // place of the hash.
        for (int i = 0; i < rows.size(); ++i)
            if (rows.value(i, QStringLiteral("PowerName")).toString() == in.name)
                QCOMPARE(rows.value(i, QStringLiteral("PowerKey")).toString(), users::kPasswordSet);
    }

    void emptyPasswordMatchesOnlyEmptyText()
    {
        std::optional<users::User> u;
        // The template admin has no password, so any non-empty text is refused and only empty text
        // signs in.
        QCOMPARE(users::verify(*m_db, kUserAdmin, QStringLiteral("x"), u).message, users::kMsgWrongPassword);
        QVERIFY(users::verify(*m_db, kUserAdmin, QString(), u).ok);
        QVERIFY(u);
        // An unknown name: nothing happens, nobody signs in.
        QVERIFY(users::verify(*m_db, QStringLiteral("无此人"), QString(), u).ok);
        QVERIFY(!u);
    }

    void signInFillsRightsAndFilters_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<bool>("allData");
        QTest::addColumn<bool>("reports");
        // The range names rights separated by full-width commas. This row names all five and turns
        // both flags on. The other rows name neither 数据总览 nor 经营报表, and both flags stay off.
        QTest::newRow("all rights") << "新增单据，修改单据，删除单据，数据总览，经营报表" << true << true;
        QTest::newRow("own data only") << "新增单据，修改单据" << false << false;
        QTest::newRow("none") << "" << false << false;
    }
    void signInFillsRightsAndFilters()
    {
        QFETCH(QString, range);
        QFETCH(bool, allData);
        QFETCH(bool, reports);
        Session s;
        // Sign-in here uses only the name and the range text; no database is involved.
        s.signIn(QStringLiteral("李四"), range);
        QCOMPARE(s.rights.allData, allData);
        QCOMPARE(s.rights.reports, reports);
        Binds binds;
        // sql appends its bind values to binds in the same order as its placeholders.
        const QString sql = s.billFilter.sql(binds);
        if (allData) {
            // With allData the filter adds nothing, so bills are not limited by owner.
            QVERIFY(sql.isEmpty());
            QVERIFY(binds.isEmpty());
        } else {
            // Without allData, bills are limited to the user's own and the supervisor's. For 李四
            // the binds are 李四 then the supervisor name. The leading " And" lets the text follow
            // an existing WHERE clause.
            QCOMPARE(sql, QStringLiteral(" And (BillPower = ? Or BillPower = ?)"));
            QCOMPARE(binds, Binds({QStringLiteral("李四"), kUserSupervisor}));
        }
    }

    void signInListOffersEnabledUsersOnly()
    {
        users::Input off = clerk(QStringLiteral("停用者"));
        off.enabled = false;
        QVERIFY(users::add(*m_db, off).ok);
        QVERIFY(users::add(*m_db, clerk(QStringLiteral("在岗者"))).ok);
        Outcome o;
        const QStringList names = users::signInNames(*m_db, o);
        // The disabled user is left out. The fixed admin and supervisor come first, followed by
        // enabled added users.
        QCOMPARE(names, QStringList({kUserAdmin, kUserSupervisor, QStringLiteral("在岗者")}));
    }

    void addRules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // An empty name is refused, and the names of both fixed users count as already taken.
        QTest::newRow("empty name") << "" << users::kMsgEmptyName;
        QTest::newRow("admin name") << kUserAdmin << users::kMsgNameExists;
        QTest::newRow("supervisor name") << kUserSupervisor << users::kMsgNameExists;
    }
    void addRules()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        Query q(*m_db);
        // Comparing the row count before and after shows that a refused add inserts nothing.
        const int before = q.scalar(QStringLiteral("SELECT count(*) FROM Power")).toInt();
        const Outcome o = users::add(*m_db, clerk(name));
        QCOMPARE(o.message, message);
        QCOMPARE(q.scalar(QStringLiteral("SELECT count(*) FROM Power")).toInt(), before);
    }

    void newUserWithoutRightsHasEmptyRange()
    {
        // A default Input sets no rights at all.
        users::Input in;
        in.name = QStringLiteral("无权者");
        QVERIFY(users::add(*m_db, in).ok);
        Outcome o;
        const auto u = users::read(*m_db, indexOf(*m_db, in.name), o);
        QVERIFY(u);
        // No rights gives an empty range, and every right flag reads back false.
        QCOMPARE(u->range, QString());
        QVERIFY(!u->rights.add && !u->rights.edit && !u->rights.remove && !u->rights.allData &&
                !u->rights.reports);
        // The message puts full-width spaces around the name.
        QCOMPARE(users::createdMessage(in.name), QStringLiteral("用户　无权者　新增成功"));
    }

    // Renaming A to B moves every record A owns, in all four tables, and only those.
    void renameMovesOwnership()
    {
        // The name holds an apostrophe and a space, so the cascade is exercised with a quote
        // character in the value.
        QVERIFY(users::add(*m_db, clerk(QStringLiteral("O'Neil 甲"))).ok);
        Query q(*m_db);
        const QString a = QStringLiteral("O'Neil 甲");
        QVERIFY(q.insert(QStringLiteral("Customer"),
                         {{"CustomerName", QStringLiteral("客")}, {"CustomerPower", a}}) > 0);
        QVERIFY(q.insert(QStringLiteral("Account"),
                         {{"AccountName", QStringLiteral("户")}, {"AccountPower", a}}) > 0);
        QVERIFY(q.insert(QStringLiteral("Bill"),
                         {{"BillKind", QStringLiteral("销售出货单")}, {"BillPower", a}}) > 0);
        QVERIFY(q.insert(QStringLiteral("MoneyTable"),
                         {{"MoneyKind", QStringLiteral("财务收入单")}, {"MoneyPower", a}}) > 0);
        // This bill belongs to the supervisor and must be left alone by the cascade.
        QVERIFY(q.insert(QStringLiteral("Bill"),
                         {{"BillKind", QStringLiteral("销售出货单")}, {"BillPower", kUserSupervisor}}) > 0);

        users::Input in = clerk(QStringLiteral("乙"));
        // A rename is an update on the old index with the new name in the input.
        const Outcome o = users::update(*m_db, indexOf(*m_db, a), in);
        QVERIFY2(o.ok, qPrintable(o.message));
        const char *tables[4][2] = {{"Customer", "CustomerPower"},
                                    {"Account", "AccountPower"},
                                    {"Bill", "BillPower"},
                                    {"MoneyTable", "MoneyPower"}};
        for (const auto &t : tables) {
            const QString sql = QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(t[0], t[1]);
            // Each of the four owner columns now holds 乙 exactly once and 甲's old name nowhere.
            QCOMPARE(q.scalar(sql, {QStringLiteral("乙")}).toInt(), 1);
            QCOMPARE(q.scalar(sql, {a}).toInt(), 0);
        }
        QCOMPARE(q.scalar(QStringLiteral("SELECT count(*) FROM Bill WHERE BillPower = ?"), {kUserSupervisor})
                     .toInt(),
                 1);
        // The old name no longer matches any user, and the renamed row is found under 乙 with an
        // index above 2.
        QCOMPARE(indexOf(*m_db, a), 0);
        QVERIFY(indexOf(*m_db, QStringLiteral("乙")) > 2);
    }

    // A rename to a name in use changes nothing anywhere.
    void renameToTakenNameChangesNothing()
    {
        QVERIFY(users::add(*m_db, clerk(QStringLiteral("甲"))).ok);
        QVERIFY(users::add(*m_db, clerk(QStringLiteral("乙"))).ok);
        Query q(*m_db);
        QVERIFY(q.insert(QStringLiteral("Bill"), {{"BillPower", QStringLiteral("甲")}}) > 0);
        // 乙 already exists, so renaming 甲 to it is refused.
        const Outcome o =
            users::update(*m_db, indexOf(*m_db, QStringLiteral("甲")), clerk(QStringLiteral("乙")));
        QCOMPARE(o.message, users::kMsgNameExists);
        // 甲's bill still carries 甲, so the refused rename changed no owner column.
        QCOMPARE(
            q.scalar(QStringLiteral("SELECT count(*) FROM Bill WHERE BillPower = ?"), {QStringLiteral("甲")})
                .toInt(),
            1);
    }

    void fixedUsersKeepNameAndRights_data()
    {
        QTest::addColumn<QString>("user");
        QTest::newRow("admin") << kUserAdmin;
        QTest::newRow("supervisor") << kUserSupervisor;
    }
    void fixedUsersKeepNameAndRights()
    {
        QFETCH(QString, user);
        const qint64 index = indexOf(*m_db, user);
        Outcome o;
        const auto before = users::read(*m_db, index, o);
        QVERIFY(before);

        users::Input rename = clerk(user + QStringLiteral("2"));
        // Renaming a fixed user is refused with kMsgFixedName, and reading back shows the old
        // name.
        QCOMPARE(users::update(*m_db, index, rename).message, users::kMsgFixedName);
        QCOMPARE(users::read(*m_db, index, o)->name, user);

        // Only the password changes, whatever the form sends for the flags.
        users::Input pw;
        pw.name = user;
        // setting is flipped and buy cleared, yet afterwards both match their earlier values. For
        // fixed users the update changes only the password.
        pw.setting = !before->setting;
        pw.buy = false;
        pw.password = users::Input::Password::Set;
        pw.newPassword = QStringLiteral("pw");
        QVERIFY(users::update(*m_db, index, pw).ok);
        const auto after = users::read(*m_db, index, o);
        QCOMPARE(after->range, before->range);
        QCOMPARE(after->setting, before->setting);
        QCOMPARE(after->buy, before->buy);
        QVERIFY(after->hasPassword);
        std::optional<users::User> u;
        QVERIFY(users::verify(*m_db, user, QStringLiteral("pw"), u).ok && u);

        // Neither fixed user can be deleted; each has its own message, and the row is still
        // readable afterwards.
        QCOMPARE(users::remove(*m_db, index).message,
                 user == kUserAdmin ? users::kMsgAdminDelete : users::kMsgSupervisorDelete);
        QVERIFY(users::read(*m_db, index, o));
    }

    void editKeepsChangesOrRemovesPassword()
    {
        users::Input in = clerk(QStringLiteral("丙"));
        in.password = users::Input::Password::Set;
        in.newPassword = QStringLiteral("one");
        QVERIFY(users::add(*m_db, in).ok);
        const qint64 index = indexOf(*m_db, in.name);
        std::optional<users::User> u;

        // No password choice is made here, so the stored password is kept. The new reports right
        // shows up on the next sign-in.
        users::Input keep = clerk(in.name);
        keep.rights.reports = true;
        QVERIFY(users::update(*m_db, index, keep).ok);
        QVERIFY(users::verify(*m_db, in.name, QStringLiteral("one"), u).ok && u);
        QVERIFY(u->rights.reports);

        users::Input change = clerk(in.name);
        change.password = users::Input::Password::Set;
        change.newPassword = QStringLiteral("two");
        QVERIFY(users::update(*m_db, index, change).ok);
        // After the change, the old password is refused and the new one works.
        QCOMPARE(users::verify(*m_db, in.name, QStringLiteral("one"), u).message, users::kMsgWrongPassword);
        QVERIFY(users::verify(*m_db, in.name, QStringLiteral("two"), u).ok && u);

        users::Input drop = clerk(in.name);
        // Remove clears the password, so empty text signs in again.
        drop.password = users::Input::Password::Remove;
        QVERIFY(users::update(*m_db, index, drop).ok);
        QVERIFY(users::verify(*m_db, in.name, QString(), u).ok && u);
    }

    void deleteLeavesOwnedRecords()
    {
        QVERIFY(users::add(*m_db, clerk(QStringLiteral("丁"))).ok);
        Query q(*m_db);
        QVERIFY(q.insert(QStringLiteral("Bill"), {{"BillPower", QStringLiteral("丁")}}) > 0);
        // Deleting removes only the Power row. The bill keeps 丁 as its owner text.
        QVERIFY(users::remove(*m_db, indexOf(*m_db, QStringLiteral("丁"))).ok);
        QCOMPARE(indexOf(*m_db, QStringLiteral("丁")), 0);
        QCOMPARE(
            q.scalar(QStringLiteral("SELECT count(*) FROM Bill WHERE BillPower = ?"), {QStringLiteral("丁")})
                .toInt(),
            1);
    }

    void supervisorPasswordFlag()
    {
        Outcome o;
        // The template supervisor starts with an empty password. Setting one through update flips
        // the flag to false.
        QCOMPARE(users::supervisorPasswordEmpty(*m_db, o), std::optional<bool>(true));
        users::Input pw;
        pw.name = kUserSupervisor;
        pw.password = users::Input::Password::Set;
        pw.newPassword = QStringLiteral("x");
        QVERIFY(users::update(*m_db, indexOf(*m_db, kUserSupervisor), pw).ok);
        QCOMPARE(users::supervisorPasswordEmpty(*m_db, o), std::optional<bool>(false));
    }
};

// The test runs without a GUI application. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestUsers)
#include "tst_users.moc"
