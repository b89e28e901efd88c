/*
 * Builds a throwaway account set for the goods and money tests. open() copies the blank template
 * through testengine::openCopy, as a file in the temporary folder or as a new server database,
 * then inserts three partners, a cash account, two products and an enabled clerk, keeping each new
 * index in a field. count, number and rowsOf run scalar queries on the same connection, so tests
 * can check what a bill left behind. open() must run first, because the helpers dereference db,
 * and the struct deletes the Database it made when it is destroyed.
 */
#pragma once
// A small account set for the goods and money tests: a copy of the blank
// template with two products, partners on both sides, one account and a clerk.
#include "core/db/query.h"
#include "core/support/testengine.h"

#include <QAtomicInt>
#include <QFile>
#include <QTemporaryDir>

namespace th::testing {

struct GoodsFixture {
    QTemporaryDir dir;
    // Owned by the fixture: null until open() runs, then deleted by the destructor even when
    // open() failed after making it.
    Database *db = nullptr;
    qint64 customer = 0;  // 客户甲 (customer)
    qint64 quoted = 0;    // O'Brien's 商店 (customer, name with a quote)
    qint64 supplier = 0;  // 供应商乙 (supplier)
    qint64 account = 0;   // 现金
    qint64 productA1 = 0; // A1: in 2, out 3
    qint64 productA12 = 0;

    bool open()
    {
        // Each fixture gets its own connection name from a process-wide counter (goodsfixture0,
        // goodsfixture1, ...), so two fixtures alive at once never share or replace a named
        // connection.
        static QAtomicInt counter;
        db = new Database(QStringLiteral("goodsfixture%1").arg(counter.fetchAndAddRelaxed(1)));
        // On a failed copy no row is inserted; db stays allocated and the destructor frees it.
        if (!testengine::openCopy(dir, *db, QStringLiteral("set.ddb"), testengine::blankTemplate()).ok)
            return false;
        Query q(*db);
        if (!db->isServer())
            q.exec(QStringLiteral("PRAGMA synchronous = OFF")); // a test file need not survive a power cut
        // CustomerType 1 marks the two customers and 0 the supplier, as the field comments above
        // say.
        customer = q.insert(QStringLiteral("Customer"),
                            {{"CustomerType", 1}, {"CustomerName", QStringLiteral("客户甲")}});
        quoted = q.insert(QStringLiteral("Customer"),
                          {{"CustomerType", 1}, {"CustomerName", QStringLiteral("O'Brien's 商店")}});
        supplier = q.insert(QStringLiteral("Customer"),
                            {{"CustomerType", 0}, {"CustomerName", QStringLiteral("供应商乙")}});
        account = q.insert(QStringLiteral("Account"),
                           {{"AccountName", QStringLiteral("现金")}, {"AccountBase", 0.0}});
        productA1 = q.insert(QStringLiteral("Product"), {{"ProductSerial", QStringLiteral("A1")},
                                                         {"ProductClass", QStringLiteral("五金")},
                                                         {"ProductName", QStringLiteral("螺丝")},
                                                         {"ProductType", QStringLiteral("M3")},
                                                         {"ProductUnit", QStringLiteral("盒")},
                                                         {"ProductOriginal", 5.0},
                                                         {"ProductPriceIn", 2.0},
                                                         {"ProductPriceOut", 3.0}});
        productA12 = q.insert(QStringLiteral("Product"), {{"ProductSerial", QStringLiteral("A12")},
                                                          {"ProductClass", QStringLiteral("工具")},
                                                          {"ProductName", QStringLiteral("扳手")},
                                                          {"ProductType", QStringLiteral("12寸")},
                                                          {"ProductUnit", QStringLiteral("把")},
                                                          {"ProductOriginal", 0.0},
                                                          {"ProductPriceIn", 20.0},
                                                          {"ProductPriceOut", 30.0}});
        q.insert(QStringLiteral("Power"), {{"PowerName", QStringLiteral("小王")}, {"PowerEnable", 1}});
        // Every checked insert must return an index above 1, so the fixture reports success only
        // when all six rows were made; the Power row's index is not checked.
        return customer > 1 && quoted > 1 && supplier > 1 && account > 1 && productA1 > 1 && productA12 > 1;
    }
    ~GoodsFixture() { delete db; }

    // An empty result falls back to the default 0, so a count over no rows is 0, never an error.
    int count(const QString &sql, const Binds &binds = {}) const
    {
        Query q(*db);
        return q.scalar(sql, binds, 0).toInt();
    }
    // Same as count but with a 0.0 default and a double result, for sums and prices.
    double number(const QString &sql, const Binds &binds = {}) const
    {
        Query q(*db);
        return q.scalar(sql, binds, 0.0).toDouble();
    }
    // Rows left over by a bill: its Bill row, lines and money rows.
    int rowsOf(qint64 bill) const
    {
        // Adds the three counts, e.g. a bill with two lines and one money row gives 1 + 2 + 1 = 4,
        // and a fully removed bill gives 0.
        return count(QStringLiteral("Select count(*) From Bill Where BillIndex = ?"), {bill}) +
               count(QStringLiteral("Select count(*) From Store Where StoreBill = ?"), {bill}) +
               count(QStringLiteral("Select count(*) From MoneyTable Where MoneyBill = ?"), {bill});
    }
};

} // namespace th::testing
