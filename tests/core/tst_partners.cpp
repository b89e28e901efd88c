// Partners: entry checks, rename and delete with their bills and prices, debt
// figures, special prices, the partner search and the document folder.
#include "core/common/picklists.h"
#include "core/db/namesteps.h"
#include "core/db/schemaupgrade.h"
#include "core/partners/partnerfolder.h"
#include "core/partners/partnersearch.h"
#include "core/partners/partnerservice.h"
#include "core/partners/priceservice.h"
#include "core/products/productservice.h"
#include "support/goodsfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace th;
using namespace th::partners;

// One fixture is opened once in initTestCase and shared by every test, so rows added earlier
// remain. Each test uses partner names of its own. The session's partner type and customer filter
// are changed by the tests as they go.
class TestPartners : public QObject {
    Q_OBJECT

private:
    testing::GoodsFixture f;
    Session session;

    // Bills are tied to a partner by its name in BillUser, not by its key. The default kind is the
    // purchase bill kind. Returns the key that insert reports.
    qint64 bill(const QString &user, double sum, const QString &date,
                const QString &kind = QStringLiteral("采购进货单"))
    {
        Query q(*f.db);
        return q.insert(QStringLiteral("Bill"),
                        {{"BillKind", kind}, {"BillUser", user}, {"BillSum", sum}, {"BillCreateTime", date}});
    }
    // The caller chooses MoneyNature. These tests treat nature 2 as a row entered in the finance
    // module.
    qint64 money(const QString &user, int nature, double sum, const QString &date)
    {
        Query q(*f.db);
        return q.insert(QStringLiteral("MoneyTable"), {{"MoneyKind", QStringLiteral("财务支出单")},
                                                       {"MoneyNature", nature},
                                                       {"MoneyUser", user},
                                                       {"MoneySum", sum},
                                                       {"MoneyCreateTime", date}});
    }
    // add takes the partner type from the session, so it is set first. Returns -1 when add
    // refuses, which lets callers assert on the key.
    qint64 addPartner(const QString &name, int type, const QString &region = {}, const QString &contact = {})
    {
        session.partnerType = type;
        PartnerInput in;
        in.name = name;
        in.region = region;
        in.contact = contact;
        qint64 key = 0;
        const Outcome o = add(*f.db, session, in, &key);
        return o ? key : -1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(f.open());
        // The owner stored on each new partner is the name signed in here, as
        // addStoresTypeOwnerAndMessage checks.
        session.signIn(QStringLiteral("小王"), QStringLiteral("新增单据，修改单据，删除单据，数据总览"));
    }

    void sharedNameRefused()
    {
        // A supplier may not take a customer's name, and the other way round.
        session.partnerType = kTypeSupplier;
        // The fixture already holds a customer and a supplier. The name check spans both types,
        // and the message names the type that holds the name.
        PartnerInput in;
        in.name = QStringLiteral("客户甲");
        Outcome o = add(*f.db, session, in);
        QCOMPARE(o.message, kMsgSupplierExists);
        // The refusal also points the editor's focus at the name field.
        QCOMPARE(o.focus, field::kName);
        session.partnerType = kTypeCustomer;
        in.name = QStringLiteral("供应商乙");
        QCOMPARE(add(*f.db, session, in).message, kMsgCustomerExists);
        in.name.clear();
        QCOMPARE(add(*f.db, session, in).message, kMsgNameEmpty);
    }

    void addStoresTypeOwnerAndMessage()
    {
        session.partnerType = kTypeSupplier;
        PartnerInput in;
        in.name = QStringLiteral("新供应商");
        in.owe = QStringLiteral("12.5");
        in.region = QStringLiteral("浙江");
        qint64 key = 0;
        QVERIFY(add(*f.db, session, in, &key));
        Outcome o;
        const auto p = find(*f.db, key, o);
        QVERIFY(p);
        QCOMPARE(p->type, kTypeSupplier);
        // The opening-debt text is parsed and stored as a number.
        QCOMPARE(p->owe, 12.5);
        QCOMPARE(p->power, QStringLiteral("小王"));
        QCOMPARE(p->input.region, QStringLiteral("浙江"));
        // The message joins the type word and the name with ideographic spaces (U+3000).
        QCOMPARE(addedMessage(kTypeSupplier, in.name), QStringLiteral("供应商\u3000新供应商\u3000新增成功"));
    }

    void openingDebt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("decimal") << "12.5" << true << 12.5;
        // An empty opening debt is accepted as zero.
        QTest::newRow("empty") << "" << true << 0.0;
        // A minus sign is accepted only in front. A minus inside, two points, an exponent or a
        // lone minus are refused.
        QTest::newRow("credit") << "-30" << true << -30.0;
        QTest::newRow("letters") << "12元" << false << 0.0;
        QTest::newRow("minus inside") << "1-2" << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
        QTest::newRow("exponent") << "1e3" << false << 0.0;
        QTest::newRow("lone minus") << "-" << false << 0.0;
    }
    void openingDebt()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        // Through the editor's check, so a refused text never reaches the row.
        PartnerInput in;
        in.name = QStringLiteral("欠款测试");
        in.owe = text;
        // Preset to -1 so that an output left untouched would not pass for 0.
        double owe = -1;
        const Outcome o = check(in, &owe);
        QCOMPARE(o.ok, ok);
        // On refusal the value is not compared. Only the focus on the debt field is checked.
        if (ok)
            QCOMPARE(owe, value);
        else
            QCOMPARE(o.focus, field::kOwe);
    }

    void renameMovesBillsOfEveryNature()
    {
        const qint64 p = addPartner(QStringLiteral("改名前"), kTypeCustomer);
        const qint64 other = addPartner(QStringLiteral("别人"), kTypeCustomer);
        QVERIFY(p > 1 && other > 1);
        bill(QStringLiteral("改名前"), 100, QStringLiteral("2025-03-01"), QStringLiteral("销售出货单"));
        money(QStringLiteral("改名前"), 1, 40, QStringLiteral("2025-03-02"));
        money(QStringLiteral("改名前"), 2, 5, QStringLiteral("2025-03-02")); // entered in the finance module
        bill(QStringLiteral("别人"), 7, QStringLiteral("2025-03-01"), QStringLiteral("销售出货单"));

        // A taken name: refused, nothing moves.
        Outcome o;
        PartnerInput in = find(*f.db, p, o)->input;
        in.name = QStringLiteral("别人");
        // A refused rename moves nothing: the one bill still carries the old name.
        QCOMPARE(update(*f.db, p, in).message, kMsgCustomerExists);
        QCOMPARE(f.count(QStringLiteral("Select count(*) From Bill Where BillUser = ?"),
                         {QStringLiteral("改名前")}),
                 1);

        in.name = QStringLiteral("改名后");
        in.phone = QStringLiteral("0571-1234");
        // The accepted rename also stores the new phone. It moves the bill and both money rows, of
        // natures 1 and 2, to the new name, while the other partner's bill keeps its name.
        QVERIFY(update(*f.db, p, in));
        QCOMPARE(find(*f.db, p, o)->input.phone, QStringLiteral("0571-1234"));
        QCOMPARE(f.count(QStringLiteral("Select count(*) From Bill Where BillUser = ?"),
                         {QStringLiteral("改名后")}),
                 1);
        QCOMPARE(f.count(QStringLiteral("Select count(*) From MoneyTable Where MoneyUser = ?"),
                         {QStringLiteral("改名后")}),
                 2);
        QCOMPARE(f.count(QStringLiteral("Select count(*) From Bill Where BillUser = ?"),
                         {QStringLiteral("改名前")}),
                 0);
        QCOMPARE(
            f.count(QStringLiteral("Select count(*) From Bill Where BillUser = ?"), {QStringLiteral("别人")}),
            1);
    }

    // Purchases and payments are stored negative, and the figures come back positive. Through the
    // payment's day: goods 1000, received 300, owed 1000 - 300 = 700. The day before the payment:
    // received 0, owed 1000. Through the later bill's day: goods 1200, owed 1200 - 300 = 900. The
    // nature-2 row of 50 is left out of every figure.
    void supplierFiguresUpToWorkingDate()
    {
        const qint64 s = addPartner(QStringLiteral("五金批发"), kTypeSupplier);
        bill(QStringLiteral("五金批发"), -1000, QStringLiteral("2025-03-05"));
        money(QStringLiteral("五金批发"), 0, -300, QStringLiteral("2025-03-07"));
        money(QStringLiteral("五金批发"), 2, -50,
              QStringLiteral("2025-03-07"));                                  // finance module: never counts
        bill(QStringLiteral("五金批发"), -200, QStringLiteral("2025-03-08")); // after the working date
        Outcome o;
        const auto p = find(*f.db, s, o);
        QVERIFY(p);
        DebtFigures d;
        QVERIFY(debtFigures(*f.db, *p, QDate(2025, 3, 7), d));
        QCOMPARE(d.goods, 1000.0);
        QCOMPARE(d.received, 300.0);
        QCOMPARE(d.owed, 700.0);
        QVERIFY(debtFigures(*f.db, *p, QDate(2025, 3, 6), d));
        QCOMPARE(d.received, 0.0);
        QCOMPARE(d.owed, 1000.0);
        QVERIFY(debtFigures(*f.db, *p, QDate(2025, 3, 8), d));
        QCOMPARE(d.owed, 900.0);
    }

    // Deleting a partner drops its own special prices. It keeps another customer's price and keeps
    // the bills still filed under the deleted name.
    void deleteKeepsBillsDropsPrices()
    {
        const qint64 p = addPartner(QStringLiteral("要删除"), kTypeCustomer);
        bill(QStringLiteral("要删除"), 10, QStringLiteral("2025-03-01"), QStringLiteral("销售出货单"));
        QVERIFY(setPrice(*f.db, p, f.productA1, 2.5));
        QVERIFY(setPrice(*f.db, f.customer, f.productA1, 2.8));
        QVERIFY(checkDeletable(*f.db, p));
        QVERIFY(remove(*f.db, p));
        // Once deleted, the delete check reports it gone.
        QCOMPARE(checkDeletable(*f.db, p).message, kMsgDeleteGone);
        QCOMPARE(f.count(QStringLiteral("Select count(*) From Price Where PriceCustomer = ?"), {p}), 0);
        QCOMPARE(f.count(QStringLiteral("Select count(*) From Price Where PriceCustomer = ?"), {f.customer}),
                 1);
        QCOMPARE(f.count(QStringLiteral("Select count(*) From Bill Where BillUser = ?"),
                         {QStringLiteral("要删除")}),
                 1);
    }

    void priceReplacesAndLists()
    {
        const qint64 p = addPartner(QStringLiteral("报价客户"), kTypeCustomer);
        QVERIFY(setPrice(*f.db, p, f.productA1, 2.5));
        // Setting the same pair again replaces the price instead of adding a row.
        QVERIFY(setPrice(*f.db, p, f.productA1, 2.7));
        Outcome o;
        RowSet r = priceList(*f.db, p, {}, o);
        QVERIFY(o);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.value(0, QStringLiteral("PriceValue")).toDouble(), 2.7);
        QCOMPARE(r.value(0, QStringLiteral("ProductSerial")).toString(), QStringLiteral("A1"));
        // A stray second row of the same pair goes when the price is set again.
        Query q(*f.db);
        // A raw insert makes a second row for the same pair. Setting the price again leaves only
        // one row, holding the new value.
        q.insert(QStringLiteral("Price"),
                 {{"PriceProduct", f.productA1}, {"PriceCustomer", p}, {"PriceValue", 9.0}});
        QVERIFY(setPrice(*f.db, p, f.productA1, 3.1));
        r = priceList(*f.db, p, {}, o);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.value(0, QStringLiteral("PriceValue")).toDouble(), 3.1);
        // changePrice works on a row's PriceIndex key and not on the product and partner pair.
        QVERIFY(changePrice(*f.db, r.value(0, QStringLiteral("PriceIndex")).toLongLong(), 4.0));
        QCOMPARE(priceList(*f.db, p, {}, o).value(0, QStringLiteral("PriceValue")).toDouble(), 4.0);
    }

    void chooserPriceBySide()
    {
        Outcome o;
        products::ProductSearch filter;
        filter.serial = QStringLiteral("A12");
        // For the same product, the customer side lists a price of 30 and the supplier side a
        // price of 20.
        RowSet sell = priceChoices(*f.db, kTypeCustomer, filter, o);
        QCOMPARE(sell.size(), 1);
        QCOMPARE(sell.value(0, QStringLiteral("ProductPrice")).toDouble(), 30.0);
        RowSet buy = priceChoices(*f.db, kTypeSupplier, filter, o);
        QCOMPARE(buy.value(0, QStringLiteral("ProductPrice")).toDouble(), 20.0);
        // With an empty filter, the customer side lists two rows.
        QCOMPARE(priceChoices(*f.db, kTypeCustomer, {}, o).size(), 2);
    }

    void clearOnlyTheListedClass()
    {
        const qint64 p = addPartner(QStringLiteral("清空客户"), kTypeCustomer);
        // The two products are in different classes, so a class filter can select just one of
        // their prices.
        QVERIFY(setPrice(*f.db, p, f.productA1, 1));  // class 五金
        QVERIFY(setPrice(*f.db, p, f.productA12, 2)); // class 工具
        products::ProductSearch filter;
        filter.productClass = QStringLiteral("工具");
        Outcome o;
        const RowSet listed = priceList(*f.db, p, filter, o);
        QCOMPARE(listed.size(), 1);
        QList<qint64> keys;
        for (int i = 0; i < listed.size(); ++i)
            keys << listed.value(i, QStringLiteral("PriceIndex")).toLongLong();
        // Only the keys of the rows listed under the class filter are cleared, so the price in the
        // other class stays.
        QVERIFY(clearPrices(*f.db, keys));
        const RowSet left = priceList(*f.db, p, {}, o);
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.value(0, QStringLiteral("ProductClass")).toString(), QStringLiteral("五金"));
    }

    void priceText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        // Only a non-negative decimal with at most one point is accepted. An empty text, a minus
        // sign or letters are refused.
        QTest::newRow("decimal") << "12.5" << true;
        QTest::newRow("integer") << "3" << true;
        QTest::newRow("two points") << "1.2.3" << false;
        QTest::newRow("minus") << "-2" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("letters") << "3元" << false;
    }
    void priceText()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QCOMPARE(parsePrice(text).has_value(), ok);
    }

    void searchNarrowsPartnerLists()
    {
        addPartner(QStringLiteral("杭州五金店"), kTypeCustomer, QStringLiteral("浙江杭州"),
                   QStringLiteral("陈"));
        addPartner(QStringLiteral("杭州灯具"), kTypeCustomer, QStringLiteral("浙江"));
        Outcome o;
        auto list = [&] { return PickLists(*f.db, o).partners(kTypeCustomer, session.customerFilter); };
        PartnerSearch s;
        s.region = QStringLiteral("浙江"); // whole region text only
        // The filter is written into the session, where the pick list reads it. The set's SQL
        // dialect is passed along.
        applyPartnerSearch(session, f.db->dialect(), s);
        // The region must equal the search text as a whole, so a region of which it is only a part
        // does not match.
        QCOMPARE(list(), QStringList{QStringLiteral("杭州灯具")});
        s = {};
        s.name = QStringLiteral("杭州"); // any part of the name
        applyPartnerSearch(session, f.db->dialect(), s);
        QCOMPARE(list().size(), 2);
        // Fields combine, so a partner must match both the name part and the contact.
        s.contact = QStringLiteral("陈");
        applyPartnerSearch(session, f.db->dialect(), s);
        QCOMPARE(list(), QStringList{QStringLiteral("杭州五金店")});
        s = {};
        // A search text holding an apostrophe matches a fixture name containing it.
        s.name = QStringLiteral("O'Brien");
        applyPartnerSearch(session, f.db->dialect(), s);
        QCOMPARE(list(), QStringList{QStringLiteral("O'Brien's 商店")});
        // An empty search clears the filter, and the list then holds all customers, more than
        // three by now.
        applyPartnerSearch(session, f.db->dialect(), PartnerSearch{});
        QVERIFY(session.customerFilter.isEmpty());
        QVERIFY(list().size() > 3);
    }

    // The partner pick list and the product chooser's class list give figures by
    // value, Latin letters, then Chinese by pinyin, the same on a file set and a
    // server set; a server set made with the older order is brought to it when
    // the set is opened for work.
    void pickListsInChineseOrder()
    {
        // On a server set only, this recreates the collation and forgets the recorded ordering
        // step. The upgrade then has to apply that order again, as it would for a set made with
        // the older order.
        if (f.db->isServer()) {
            Query q(*f.db);
            QVERIFY(q.exec(QStringLiteral("DROP COLLATION IF EXISTS th_zh")) >= 0);
            QVERIFY(q.exec(QStringLiteral(
                        "CREATE COLLATION th_zh (provider = icu, locale = 'zh-u-kr-latn-hani')")) >= 0);
            if (f.db->hasTable(QStringLiteral("SchemaStep")))
                QVERIFY(q.exec(QStringLiteral(
                            "DELETE FROM SchemaStep WHERE StepName = 'numeric-name-order'")) >= 0);
            QVERIFY(schemaupgrade::upgrade(*f.db).ok);
        }
        const QStringList expected{QStringLiteral("3号店"), QStringLiteral("10号店"),
                                   QStringLiteral("Zhang记"), QStringLiteral("阿华百货"),
                                   QStringLiteral("张记")};
        Query q(*f.db);
        // The names are inserted out of order, so the expected order can only come from sorting.
        for (const int i : {4, 1, 2, 0, 3}) {
            QVERIFY(addPartner(expected[i], kTypeCustomer) > 0);
            QVERIFY(q.insert(QStringLiteral("Product"),
                             {{"ProductSerial", QStringLiteral("PL%1").arg(i)},
                              {"ProductName", QStringLiteral("排序%1").arg(i)},
                              {"ProductClass", expected[i] + QStringLiteral("柜")}}) > 0);
        }
        // Keeps only this test's names, with the suffix removed, in the order the list gives them.
        // Rows from other tests are ignored.
        auto ours = [&](const QStringList &all, const QString &suffix) {
            QStringList out;
            for (const QString &name : all)
                if (name.endsWith(suffix) && expected.contains(name.chopped(suffix.size())))
                    out << name.chopped(suffix.size());
            return out;
        };
        Outcome o;
        QCOMPARE(ours(PickLists(*f.db, o).partners(kTypeCustomer, session.customerFilter), QString()),
                 expected);
        QVERIFY(o.ok);
        QCOMPARE(
            ours(products::distinctValues(*f.db, QStringLiteral("ProductClass"), o), QStringLiteral("柜")),
            expected);
        QVERIFY(o.ok);
    }

    void searchKeepsOwnerRestriction()
    {
        Session clerk;
        // This session is signed in with fewer rights than the shared one.
        clerk.signIn(QStringLiteral("张伟"), QStringLiteral("新增单据"));
        PartnerSearch s;
        s.name = QStringLiteral("杭州");
        applyPartnerSearch(clerk, f.db->dialect(), s);
        Outcome o;
        // The name search finds nothing for this session, and its filter stays restricted to its
        // own partners after the search is applied.
        QVERIFY(PickLists(*f.db, o).partners(kTypeCustomer, clerk.customerFilter).isEmpty());
        QVERIFY(clerk.customerFilter.restricted());
    }

    void folderStaysUnderRoot_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        // Refused characters, leading dots, control characters and the percent sign become %XX.
        // For example, "../../x" becomes "%2E%2E%2F..%2Fx": the inner dots stay because they are
        // not leading, and with no slash left they cannot climb.
        QTest::newRow("plain") << "客户甲"
                               << "客户甲";
        QTest::newRow("climb") << "../../x"
                               << "%2E%2E%2F..%2Fx";
        QTest::newRow("backslash") << "a\\..\\b"
                                   << "a%5C..%5Cb";
        QTest::newRow("dot") << ".hidden"
                             << "%2Ehidden";
        QTest::newRow("only dots") << ".."
                                   << "%2E%2E";
        QTest::newRow("control") << "a\tb"
                                 << "a%09b";
        QTest::newRow("colon") << "A:B*C"
                               << "A%3AB%2AC";
        QTest::newRow("percent") << "100%"
                                 << "100%25";
    }
    void folderStaysUnderRoot()
    {
        QFETCH(QString, name);
        QFETCH(QString, folder);
        QCOMPARE(folderName(name), folder);
        QTemporaryDir program;
        QString path;
        // The parent of the returned path must be the canonical folder root under the program
        // path. This keeps each partner's folder directly under that root.
        QVERIFY(ensureFolder(program.path(), name, &path));
        const QString root = QDir(program.path()).filePath(kFolderRoot);
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(root).canonicalFilePath());
        QCOMPARE(QFileInfo(path).fileName(), folder);
        QVERIFY(QFileInfo(path).isDir());
        // Twice is fine: the folder is only made when missing.
        QVERIFY(ensureFolder(program.path(), name, &path));
    }

    // Names that differ only where a file system refuses a character, or in a
    // written-out form of one, keep folders of their own.
    void foldersAreOnePerName()
    {
        // These names would collide if refused characters were replaced by one symbol or if
        // percent signs were left as they are. Six names must give six distinct paths.
        const QStringList names{QStringLiteral("a/b"),   QStringLiteral("a:b"), QStringLiteral("a_b"),
                                QStringLiteral("a%2Fb"), QStringLiteral("a%b"), QStringLiteral("a*b")};
        QTemporaryDir program;
        QSet<QString> paths;
        for (const QString &name : names) {
            QString path;
            QVERIFY(ensureFolder(program.path(), name, &path));
            paths.insert(path);
        }
        QCOMPARE(paths.size(), names.size());
    }

    // Sets get a unique rule per name where they hold no name twice; a set
    // that does keeps working, the names stored twice left as they are.
    void namesUniqueWhereTheSetAllows_data()
    {
        QTest::addColumn<bool>("customerTwice");
        QTest::newRow("no name twice") << false;
        QTest::newRow("a customer stored twice") << true;
    }
    void namesUniqueWhereTheSetAllows()
    {
        QFETCH(bool, customerTwice);
        // A separate fixture is used so that dropping indexes here leaves the shared set alone.
        testing::GoodsFixture older;
        QVERIFY(older.open());
        Query q(*older.db);
        // As a set from before the rule.
        for (const char *index :
             {"ux_Customer_Name", "ux_Account_Name", "ux_Power_Name", "ux_Parameter_Value"})
            QVERIFY(q.exec(QStringLiteral("DROP INDEX IF EXISTS ") + QString::fromLatin1(index)) >= 0);
        const ColumnValues twice{{"CustomerType", 1}, {"CustomerName", QStringLiteral("客户甲")}};
        if (customerTwice)
            QVERIFY(q.insert(QStringLiteral("Customer"), twice) > 1);
        // The step reports success whether or not some names are stored twice.
        QVERIFY(namesteps::uniqueNames(*older.db).ok);
        // A name stored again by hand, as an older program could.
        QCOMPARE(q.insert(QStringLiteral("Customer"), twice) > 1, customerTwice);
        // The account and power names are unique after the step, so inserting names the fixture
        // already holds fails.
        QVERIFY(q.insert(QStringLiteral("Account"), {{"AccountName", QStringLiteral("现金")}}) < 0);
        QVERIFY(q.insert(QStringLiteral("Power"), {{"PowerName", QStringLiteral("小王")}}) < 0);
        // The set works as before.
        session.partnerType = kTypeCustomer;
        PartnerInput in;
        in.name = QStringLiteral("客户丙");
        QVERIFY(add(*older.db, session, in).ok);
        // add still refuses a repeated customer name through its own check, with this message.
        QCOMPARE(add(*older.db, session, in).message, QStringLiteral("该客户名已经存在，请重新操作"));
    }

    void folderRefusals()
    {
        // A name of spaces alone is refused with the folder-name message. A null path pointer is
        // accepted.
        QCOMPARE(ensureFolder(QDir::tempPath(), QStringLiteral("   "), nullptr).message, kMsgFolderName);
        QTemporaryDir program;
        // A file where the folder should be: reported, not ignored.
        QVERIFY(QDir(program.path()).mkdir(kFolderRoot));
        // A plain file where the partner's folder would go makes ensureFolder fail.
        QFile blocker(QDir(program.path()).filePath(kFolderRoot + QStringLiteral("/客户甲")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!ensureFolder(program.path(), QStringLiteral("客户甲"), nullptr).ok);
    }
};

QTEST_GUILESS_MAIN(TestPartners)
#include "tst_partners.moc"
