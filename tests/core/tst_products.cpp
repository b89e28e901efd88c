// The product catalogue: the editor's checks in order, adding, changing and
// deleting rows, the stock list on a day with its search, and the stock warning.
#include "core/common/numbers.h"
#include "core/db/query.h"
#include "core/products/productservice.h"
#include "core/support/cardsfixture.h"

#include <QTest>

using namespace th;
using namespace th::products;
using th::test::BookFixture;

namespace {
// Builds an input that passes every check, so each data row can spoil exactly one field and expect
// that field's message. Its serial A01 and its picture path are also what later tests read back or
// collide with.
ProductInput valid()
{
    ProductInput in;
    in.serial = QStringLiteral("A01");
    in.name = QStringLiteral("钢笔");
    in.type = QStringLiteral("黑色");
    in.priceIn = QStringLiteral("12.5");
    in.priceOut = QStringLiteral("20");
    in.original = QStringLiteral("10");
    in.warnNum = QStringLiteral("5");
    in.picture = QStringLiteral("/pictures/pen.jpg");
    return in;
}

// Counts stored products but leaves out row 1, which load and delete treat as absent (see
// missingRows). A fresh fixture therefore counts 0, and one accepted add counts 1.
int productCount(Database &db)
{
    Query q(db);
    return q.scalar(QStringLiteral("SELECT count(*) FROM Product WHERE ProductIndex > 1")).toInt();
}
} // namespace

class TestProducts : public QObject {
    Q_OBJECT

private slots:
    // Each row names the field to overwrite, the text to put there, the message check must give,
    // and the field it must focus. An empty message means the input is accepted and the focus
    // stays empty.
    void checks_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("valid") << ""
                               << ""
                               << ""
                               << "";
        QTest::newRow("no number") << "serial"
                                   << "" << kMsgSerialEmpty << field::kSerial;
        QTest::newRow("no name") << "name"
                                 << "" << kMsgNameEmpty << field::kName;
        QTest::newRow("no model") << "type"
                                  << "" << kMsgTypeEmpty << field::kType;
        // Prices take up to 4 decimals: 12.3456 passes and 12.34567 fails. Opening stock takes 6,
        // so 2.123456 passes further down.
        QTest::newRow("price 4 decimals") << "priceIn"
                                          << "12.3456"
                                          << ""
                                          << "";
        QTest::newRow("price 5 decimals") << "priceIn"
                                          << "12.34567" << kMsgPriceInDecimals << field::kPriceIn;
        QTest::newRow("price minus") << "priceIn"
                                     << "-1" << kMsgPriceInBad << field::kPriceIn;
        QTest::newRow("price comma") << "priceIn"
                                     << "1,5" << kMsgPriceInBad << field::kPriceIn;
        QTest::newRow("price empty") << "priceIn"
                                     << "" << kMsgPriceInBad << field::kPriceIn;
        // Text with two points or a lone point gets a message built from the typed text. Minus,
        // comma or empty text gets the fixed bad-price message.
        QTest::newRow("price two points") << "priceIn"
                                          << "1.2.3" << notANumberMessage("1.2.3") << field::kPriceIn;
        QTest::newRow("price lone point") << "priceIn"
                                          << "." << notANumberMessage(".") << field::kPriceIn;
        QTest::newRow("sale price letters") << "priceOut"
                                            << "12元" << kMsgPriceOutBad << field::kPriceOut;
        QTest::newRow("sale price 5 decimals") << "priceOut"
                                               << "0.00001" << kMsgPriceOutDecimals << field::kPriceOut;
        QTest::newRow("opening stock decimals") << "original"
                                                << "2.123456"
                                                << ""
                                                << "";
        QTest::newRow("opening stock minus") << "original"
                                             << "-2" << kMsgOriginalBad << field::kOriginal;
        QTest::newRow("opening stock two points") << "original"
                                                  << "2..5" << notANumberMessage("2..5") << field::kOriginal;
        // The warning level must be a whole number that fits its range: 2.5, empty and 99999999999
        // are each refused.
        QTest::newRow("warning 2.5") << "warnNum"
                                     << "2.5" << kMsgWarnBad << field::kWarnNum;
        QTest::newRow("warning empty") << "warnNum"
                                       << "" << kMsgWarnBad << field::kWarnNum;
        QTest::newRow("warning too large") << "warnNum"
                                           << "99999999999" << kMsgWarnTooLarge << field::kWarnNum;
    }
    // Runs the same input twice: through check alone, then through add on a fresh set. A refused
    // input must leave the table at 0 rows and an accepted one at exactly 1.
    void checks()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        ProductInput in = valid();
        // Maps the column name to the member to overwrite. The valid row names no field, so target
        // stays null and the unchanged valid() input is checked.
        QString *target = field == "serial"     ? &in.serial
                          : field == "name"     ? &in.name
                          : field == "type"     ? &in.type
                          : field == "priceIn"  ? &in.priceIn
                          : field == "priceOut" ? &in.priceOut
                          : field == "original" ? &in.original
                          : field == "warnNum"  ? &in.warnNum
                                                : nullptr;
        if (target)
            *target = text;
        const Outcome o = check(in);
        // ok must be the opposite of having a message, so every refusal carries its words and
        // every acceptance carries none.
        QCOMPARE(o.ok, message.isEmpty());
        QCOMPARE(o.message, message);
        QTEST(o.focus, "focus");

        // A refused input writes nothing.
        BookFixture f;
        QVERIFY(f.ok());
        QCOMPARE(add(f.db(), in).ok, message.isEmpty());
        QCOMPARE(productCount(f.db()), message.isEmpty() ? 1 : 0);
    }

    // A product's barcode: empty, a retail number with a right check digit, or
    // another code of printable characters. A refusal writes nothing.
    void barcodeChecks_data()
    {
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QString>("message");
        QTest::newRow("none") << ""
                              << "";
        // Check digits weigh the digits alternately 1 and 3 from the left. For 690123456789 the
        // weighted sum is 128, so the check digit is 2; the refusal row ending in 3 names 2 as the
        // right digit.
        QTest::newRow("EAN-13") << "6901234567892"
                                << "";
        // EAN-8 weighs 3,1,3,… from the left: 9638507 gives 86, so the check is 4. For UPC-A
        // 03600029145, the odd digits sum to 14, times 3 is 42; adding the even digits' 16 gives
        // 58, so the check is 2.
        QTest::newRow("EAN-8") << "96385074"
                               << "";
        QTest::newRow("UPC-A") << "036000291452"
                               << "";
        QTest::newRow("own code") << "P-0042/x"
                                  << "";
        QTest::newRow("EAN-13 check digit")
            << "6901234567893" << QStringLiteral("EAN-13 条码“6901234567893”的校验位有误，应为 2");
        QTest::newRow("EAN-8 check digit")
            << "96385070" << QStringLiteral("EAN-8 条码“96385070”的校验位有误，应为 4");
        QTest::newRow("UPC-A check digit")
            << "036000291450" << QStringLiteral("UPC-A 条码“036000291450”的校验位有误，应为 2");
        QTest::newRow("chinese") << "条码1"
                                 << QStringLiteral("条码“条码1”只能由字母、数字和符号组成，不能有空格或汉字");
        QTest::newRow("space") << "A 1"
                               << QStringLiteral("条码“A 1”只能由字母、数字和符号组成，不能有空格或汉字");
        // At most 40 characters are allowed. The message quotes the whole 41-character text.
        QTest::newRow("too long")
            << QString(41, QLatin1Char('X'))
            << QStringLiteral("条码“%1”太长，最多 40 个字符").arg(QString(41, QLatin1Char('X')));
    }
    // Uses add with the picture flag on and a key out-parameter, so an accepted barcode can be
    // loaded back unchanged. The focus points at the barcode field only on refusal.
    void barcodeChecks()
    {
        QFETCH(QString, barcode);
        QFETCH(QString, message);
        BookFixture f;
        QVERIFY(f.ok());
        ProductInput in = valid();
        in.barcode = barcode;
        qint64 key = 0;
        const Outcome o = add(f.db(), in, true, &key);
        QCOMPARE(o.message, message);
        QCOMPARE(o.focus, message.isEmpty() ? QString() : field::kBarcode);
        QCOMPARE(productCount(f.db()), message.isEmpty() ? 1 : 0);
        if (o) {
            ProductInput back;
            QVERIFY(load(f.db(), key, back).ok);
            QCOMPARE(back.barcode, barcode);
        }
    }

    // One barcode names one product: refused with the name of the product that
    // has it, as its barcode or as its number; a product keeps its own.
    void barcodeTakenIsRefused()
    {
        BookFixture f;
        QVERIFY(f.ok());
        ProductInput pen = valid();
        pen.barcode = QStringLiteral("6901234567892");
        qint64 penKey = 0;
        QVERIFY(add(f.db(), pen, true, &penKey).ok);
        ProductInput ink = valid();
        ink.serial = QStringLiteral("B02");
        ink.name = QStringLiteral("墨水");
        ink.barcode = pen.barcode;
        Outcome o = add(f.db(), ink);
        QCOMPARE(o.message, QStringLiteral("条码“6901234567892”已被货品“钢笔”使用，请换一个条码"));
        QCOMPARE(o.focus, field::kBarcode);
        // A barcode equal to another product's number (A01 is the first product's serial) is
        // refused the same way, naming that product.
        ink.barcode = QStringLiteral("A01");
        QCOMPARE(add(f.db(), ink).message, QStringLiteral("条码“A01”已被货品“钢笔”使用，请换一个条码"));
        ink.barcode = QStringLiteral("96385074");
        qint64 inkKey = 0;
        // A distinct valid EAN-8 lets the second product in, giving two rows to test update
        // against.
        QVERIFY(add(f.db(), ink, true, &inkKey).ok);
        // Saving a product with its own barcode is no conflict; taking the other's is.
        pen.remark = QStringLiteral("改过");
        QVERIFY(update(f.db(), penKey, pen).ok);
        ink.barcode = pen.barcode;
        QCOMPARE(update(f.db(), inkKey, ink).message,
                 QStringLiteral("条码“6901234567892”已被货品“钢笔”使用，请换一个条码"));
        // The refused update must leave the stored barcode as it was; this reads it straight from
        // the table rather than through load.
        Query q(f.db());
        QCOMPARE(
            q.scalar(QStringLiteral("SELECT ProductBarcode FROM Product WHERE ProductIndex = ?"), {inkKey})
                .toString(),
            QStringLiteral("96385074"));
    }

    // The test method sets up these rows: A01 and C03 with no barcode, B02 with a 13-digit
    // barcode, and D04 whose barcode is C03. C03 thus matches one product's number and another's
    // barcode, and the number's product wins. Only whole codes match; a miss gives an empty
    // serial.
    void lookupByNumberOrBarcode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("serial");
        QTest::newRow("number") << "A01"
                                << "A01";
        QTest::newRow("barcode") << "6901234567892"
                                 << "B02";
        QTest::newRow("number wins over a barcode") << "C03"
                                                    << "C03";
        QTest::newRow("part of a barcode") << "690123"
                                           << "";
        QTest::newRow("unknown") << "ZZ"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void lookupByNumberOrBarcode()
    {
        QFETCH(QString, code);
        BookFixture f;
        QVERIFY(f.ok());
        Query q(f.db());
        const std::pair<const char *, const char *> rows[] = {
            {"A01", ""}, {"B02", "6901234567892"}, {"C03", ""}, {"D04", "C03"}};
        // Inserts straight into the table, without add's checks, so D04 can carry a barcode equal
        // to another product's serial. The returned key must lie above row 1.
        for (const auto &[serial, barcode] : rows)
            QVERIFY(q.insert(QStringLiteral("Product"), {{"ProductSerial", QString::fromUtf8(serial)},
                                                         {"ProductName", QStringLiteral("货")},
                                                         {"ProductType", QStringLiteral("-")},
                                                         {"ProductBarcode", QString::fromUtf8(barcode)}}) >
                    1);
        Outcome o;
        QTEST(lookupCode(f.db(), code, o), "serial");
        // Not finding a code is no error: the outcome stays ok while the returned serial is empty.
        QVERIFY(o.ok);
    }

    // In-store numbers: prefix 20-29, a right check digit, after the highest in
    // use, passing over a number some product already has.
    void generatedBarcodes()
    {
        BookFixture f;
        QVERIFY(f.ok());
        Outcome o;
        // On an empty set the first code has the body 200000000000. Its weighted sum is 2, so the
        // check digit is 8.
        QCOMPARE(generateBarcode(f.db(), o), QStringLiteral("2000000000008"));
        Query q(f.db());
        // 2000000000503 is the highest barcode in use. 2X00000000999 is not all digits, and
        // 2000000000510 is stored as a number, not as a barcode.
        const std::pair<const char *, const char *> rows[] = {{"A01", "2000000000503"},
                                                              {"A02", "6901234567892"},
                                                              {"2000000000510", ""},
                                                              {"A03", "2X00000000999"}};
        for (const auto &[serial, barcode] : rows)
            QVERIFY(q.insert(QStringLiteral("Product"), {{"ProductSerial", QString::fromUtf8(serial)},
                                                         {"ProductName", QStringLiteral("货")},
                                                         {"ProductType", QStringLiteral("-")},
                                                         {"ProductBarcode", QString::fromUtf8(barcode)}}) >
                    1);
        // 200000000051 + 0 is a product's number: the next one is taken.
        const QString code = generateBarcode(f.db(), o);
        QVERIFY(o.ok);
        // After 200000000051, whose code is taken, comes body 200000000052: 2 + 5 + 2×3 = 13, so
        // the check digit is 7.
        QCOMPARE(code, QStringLiteral("2000000000527"));
        ProductInput in = valid();
        in.serial = QStringLiteral("N1");
        in.barcode = code;
        QVERIFY(add(f.db(), in).ok);
        // Once the generated code is stored, the next is body 200000000053 with sum 16 and check
        // 4, so a stored code is not handed out again.
        QCOMPARE(generateBarcode(f.db(), o), QStringLiteral("2000000000534"));
    }

    // Three fields are wrong at once, but only the first failing check is reported: the name comes
    // before the purchase price. The warning field's error is not reached in either call.
    void checksRunInOrder()
    {
        ProductInput in = valid();
        in.name.clear();
        in.priceIn = QStringLiteral("x");
        in.warnNum = QStringLiteral("2.5");
        QCOMPARE(check(in).message, kMsgNameEmpty);
        in.name = QStringLiteral("钢笔");
        QCOMPARE(check(in).message, kMsgPriceInBad);
    }

    void addStoresValuesAndRefusesDuplicates()
    {
        BookFixture f;
        QVERIFY(f.ok());
        qint64 key = 0;
        // The third argument true keeps the picture. The key written through the pointer is the
        // new row, above row 1, and load gives back the prices and the warning level in the form
        // they were typed.
        QVERIFY(add(f.db(), valid(), true, &key).ok);
        QVERIFY(key > 1);
        ProductInput back;
        QVERIFY(load(f.db(), key, back).ok);
        QCOMPARE(back.priceIn, QStringLiteral("12.5"));
        QCOMPARE(back.priceOut, QStringLiteral("20"));
        QCOMPARE(back.warnNum, QStringLiteral("5"));
        QCOMPARE(back.picture, QStringLiteral("/pictures/pen.jpg"));
        // A second add with the same serial is refused with the focus on the number, and the count
        // stays at 1.
        const Outcome again = add(f.db(), valid());
        QCOMPARE(again.message, kMsgExists);
        QCOMPARE(again.focus, field::kSerial);
        QCOMPARE(productCount(f.db()), 1);

        // Save and add next leaves the picture out.
        ProductInput next = valid();
        next.serial = QStringLiteral("A02");
        // Reuses key and back: the second add overwrites key, so load reads the new row, whose
        // picture was left out.
        QVERIFY(add(f.db(), next, false, &key).ok);
        QVERIFY(load(f.db(), key, back).ok);
        QCOMPARE(back.picture, QString());
    }

    // A quote in the serial must neither break the statement nor stop the duplicate check. % must
    // match only itself, so O'Neil-% is a new product beside O'Neil-1 and the count ends at 2.
    void numbersWithQuotesAreOrdinaryText()
    {
        BookFixture f;
        QVERIFY(f.ok());
        ProductInput in = valid();
        in.serial = QStringLiteral("O'Neil-1");
        QVERIFY(add(f.db(), in).ok);
        QCOMPARE(add(f.db(), in).message, kMsgExists);
        in.serial = QStringLiteral("O'Neil-%");
        QVERIFY(add(f.db(), in).ok);
        QCOMPARE(productCount(f.db()), 2);
    }

    // An update may keep its row's own number but may not take another row's. Each refused update
    // leaves the stored row as the last accepted update left it.
    void updateKeepsOwnNumberRefusesAnother()
    {
        BookFixture f;
        QVERIFY(f.ok());
        qint64 a = 0, b = 0;
        QVERIFY(add(f.db(), valid(), true, &a).ok);
        ProductInput other = valid();
        other.serial = QStringLiteral("B01");
        QVERIFY(add(f.db(), other, true, &b).ok);

        ProductInput in = valid();
        in.name = QStringLiteral("新钢笔");
        QVERIFY(update(f.db(), a, in).ok);
        in.serial = QStringLiteral("B01");
        const Outcome o = update(f.db(), a, in);
        QCOMPARE(o.message, kMsgExists);
        ProductInput back;
        QVERIFY(load(f.db(), a, back).ok);
        // The name from the first accepted update stays, while the serial from the refused one
        // does not.
        QCOMPARE(back.serial, QStringLiteral("A01"));
        QCOMPARE(back.name, QStringLiteral("新钢笔"));
        in.serial = QStringLiteral("A01");
        in.priceIn = QStringLiteral("1.2.3");
        QVERIFY(!update(f.db(), a, in).ok);
        QVERIFY(load(f.db(), a, back).ok);
        QCOMPARE(back.priceIn, QStringLiteral("12.5"));
        // An index that was never stored gives the edit-side not-found message.
        QCOMPARE(update(f.db(), 9999, valid()).message, kMsgNotFoundEdit);
    }

    // Index 1 is treated like a row that was never stored by load, checkDeletable and remove
    // alike. load uses the edit wording; the two delete calls use the delete wording.
    void missingRows_data()
    {
        QTest::addColumn<qint64>("index");
        QTest::newRow("never stored") << qint64(9999);
        QTest::newRow("reserved row") << qint64(1);
    }
    void missingRows()
    {
        QFETCH(qint64, index);
        BookFixture f;
        QVERIFY(f.ok());
        ProductInput in;
        QCOMPARE(load(f.db(), index, in).message, kMsgNotFoundEdit);
        QCOMPARE(checkDeletable(f.db(), index).message, kMsgNotFoundDelete);
        QCOMPARE(remove(f.db(), index).message, kMsgNotFoundDelete);
    }

    // Deleting a product that appears on a bill is allowed and removes only the product row. Its
    // bill line stays in Store under the same serial.
    void deleteLeavesLines()
    {
        BookFixture f;
        QVERIFY(f.ok());
        const qint64 p = f.addProduct(QStringLiteral("A01"), QStringLiteral("钢笔"), 1);
        f.addBill(QStringLiteral("采购进货单"), QDate(2026, 3, 1), QStringLiteral("供"),
                  {{QStringLiteral("A01"), 2, 4}});
        QVERIFY(checkDeletable(f.db(), p).ok);
        QVERIFY(remove(f.db(), p).ok);
        Query q(f.db());
        QCOMPARE(q.scalar(QStringLiteral("SELECT count(*) FROM Store WHERE StoreSerial = 'A01'")).toInt(), 1);
        QCOMPARE(productCount(f.db()), 0);
    }

    // addProduct takes serial, name, opening stock and purchase price, and the sums below are
    // count × that price.
    void stockListOnADay()
    {
        BookFixture f;
        QVERIFY(f.ok());
        f.addProduct(QStringLiteral("A01"), QStringLiteral("钢笔"), 10, 2);
        f.addProduct(QStringLiteral("B01"), QStringLiteral("铅笔"), 3, 0.5);
        f.addBill(QStringLiteral("采购进货单"), QDate(2026, 3, 1), QStringLiteral("供"),
                  {{QStringLiteral("A01"), 2.5, 5}});
        f.addBill(QStringLiteral("销售出货单"), QDate(2026, 3, 2), QStringLiteral("客"),
                  {{QStringLiteral("A01"), 1, 3}});
        f.addBill(QStringLiteral("销售出货单"), QDate(2026, 3, 9), QStringLiteral("客"),
                  {{QStringLiteral("A01"), 5, 3}});
        // Lines of a bill that is gone never count; a product whose only line is
        // later keeps its opening stock as typed.
        f.addProduct(QStringLiteral("C01"), QStringLiteral("橡皮"), 2.123456, 1);
        f.addBill(QStringLiteral("采购进货单"), QDate(2026, 4, 1), QStringLiteral("供"),
                  {{QStringLiteral("C01"), 7, 7}});
        Query orphan(f.db());
        QVERIFY(orphan.insert(QStringLiteral("Store"), {{"StoreBill", 99999},
                                                        {"StoreSerial", QStringLiteral("A01")},
                                                        {"StoreNumber", 100.0}}) > 0);
        Outcome o;
        // On 2026-03-02, A01 has 10 + 2.5 bought − 1 sold = 11.5, worth 11.5 × 2 = 23. The bill of
        // that very day counts; the 03-09 sale and the orphan line of 100 do not.
        RowSet rows = stockList(f.db(), QDate(2026, 3, 2), {}, ListOrder::Serial, o);
        QVERIFY(o.ok);
        // Rows are ordered by serial: A01, B01, C01. C01's only line is dated April, so it shows
        // its opening 2.123456 unrounded.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.value(2, "ProductCount").toDouble(), 2.123456);
        QCOMPARE(rows.value(0, "ProductCount").toDouble(), 11.5);
        QCOMPARE(rows.value(0, "ProductSum").toDouble(), 23.0);
        QCOMPARE(rows.value(1, "ProductCount").toDouble(), 3.0);
        QCOMPARE(rows.value(1, "ProductSum").toDouble(), 1.5);
        // By 03-09 the second sale counts as well: 11.5 − 5 = 6.5.
        QCOMPARE(stockQuantity(f.db(), QStringLiteral("A01"), QDate(2026, 3, 9)).value(), 6.5);

        ProductSearch s;
        // The name search matches part of a name and keeps only B01.
        s.name = QStringLiteral("铅");
        rows = stockList(f.db(), QDate(2026, 3, 2), s, ListOrder::Name, o);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.value(0, "ProductSerial").toString(), QStringLiteral("B01"));
    }

    // The list takes the lines that do not count away from the sum of all lines;
    // on every day, and with a search, it must give what the join of each line
    // to its bill gives: orphan lines (bill gone or none), bills dated later,
    // several products on one bill, products without lines.
    void stockMatchesTheJoinOfLinesToBills_data()
    {
        // The searched row uses text that two product names contain. The test method requires at
        // least two rows, so the comparison is never made over an empty list.
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("name");
        QTest::newRow("before every bill") << QDate(2026, 1, 1) << QString();
        QTest::newRow("on a bill's day") << QDate(2026, 3, 2) << QString();
        QTest::newRow("between bills") << QDate(2026, 3, 20) << QString();
        QTest::newRow("after every bill") << QDate(2027, 1, 1) << QString();
        QTest::newRow("searched") << QDate(2026, 3, 20) << QStringLiteral("笔");
    }

    // Orphans one bill's lines by deleting its Bill row directly, and adds a line that has no bill
    // at all. The reference query joins lines to bills, so both kinds fall out of it, and the list
    // must agree with it row by row.
    void stockMatchesTheJoinOfLinesToBills()
    {
        QFETCH(QDate, day);
        QFETCH(QString, name);
        BookFixture f;
        QVERIFY(f.ok());
        f.addProduct(QStringLiteral("A01"), QStringLiteral("钢笔"), 10, 2);
        f.addProduct(QStringLiteral("B01"), QStringLiteral("铅笔"), 3, 0.5);
        f.addProduct(QStringLiteral("C01"), QStringLiteral("橡皮"), 1.5, 1);
        f.addProduct(QStringLiteral("D01"), QStringLiteral("尺子"), 4, 1);
        const QString buy = QStringLiteral("采购进货单");
        const QString sale = QStringLiteral("销售出货单");
        f.addBill(buy, QDate(2026, 3, 1), QStringLiteral("供"),
                  {{QStringLiteral("A01"), 2.5, 5}, {QStringLiteral("B01"), 7, 3.5}});
        f.addBill(sale, QDate(2026, 3, 2), QStringLiteral("客"),
                  {{QStringLiteral("A01"), 1, 3}, {QStringLiteral("C01"), 0.25, 1}});
        f.addBill(sale, QDate(2026, 4, 9), QStringLiteral("客"), {{QStringLiteral("A01"), 5, 3}});
        f.addBill(buy, QDate(2026, 6, 1), QStringLiteral("供"), {{QStringLiteral("C01"), 7, 7}});
        const qint64 gone = f.addBill(sale, QDate(2026, 3, 5), QStringLiteral("客"),
                                      {{QStringLiteral("B01"), 2, 1}, {QStringLiteral("A01"), 4, 8}});
        Query q(f.db());
        // Deleting only the Bill row is what leaves its two Store lines pointing at a bill that no
        // longer exists.
        QCOMPARE(q.exec(QStringLiteral("DELETE FROM Bill WHERE BillIndex = ?"), {gone}), 1);
        QVERIFY(q.insert(QStringLiteral("Store"), {{"StoreBill", QVariant()},
                                                   {"StoreSerial", QStringLiteral("B01")},
                                                   {"StoreNumber", 9.0}}) > 0);

        ProductSearch search;
        search.name = name;
        Outcome o;
        const RowSet rows = stockList(f.db(), day, search, ListOrder::Serial, o);
        QVERIFY(o.ok);
        // The reference is opening stock plus the sum of lines whose bill exists and is dated on
        // or before the day, with the same name filter and serial order. An empty name matches
        // every product.
        const RowSet expected = q.fetch(
            QStringLiteral(
                "SELECT ProductSerial, ProductOriginal + COALESCE((SELECT Sum(StoreNumber) FROM Store "
                "JOIN Bill ON BillIndex = StoreBill WHERE StoreSerial = ProductSerial AND "
                "BillCreateTime <= ?), 0) FROM Product WHERE ProductIndex > 1 AND (? = '' OR "
                "instr(ProductName, ?) > 0) ORDER BY ProductSerial"),
            {toSqlDate(day), name, name});
        QVERIFY(q.outcome().ok);
        QCOMPARE(rows.size(), expected.size());
        QVERIFY(rows.size() >= 2);
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows.value(i, "ProductSerial").toString(), expected.rows[i][0].toString());
            QCOMPARE(rows.value(i, "ProductCount").toDouble(), expected.rows[i][1].toDouble());
        }
    }

    void warningAtEquality()
    {
        BookFixture f;
        QVERIFY(f.ok());
        // The fifth argument is the warning level. On 03-10, E5 has 5 at level 5 and is listed, so
        // equality warns. F55 has 5.5 and is not listed; Z0 has 0 at level 0.
        f.addProduct(QStringLiteral("E5"), QStringLiteral("等于"), 5, 0, 5);
        f.addProduct(QStringLiteral("F55"), QStringLiteral("高于"), 5.5, 0, 5);
        f.addProduct(QStringLiteral("Z0"), QStringLiteral("零库存"), 0, 0, 0);
        // N sells 2 of 1, leaving −1, which warns. L still has 9 on 03-10 because its sale is
        // dated 03-20.
        f.addProduct(QStringLiteral("N"), QStringLiteral("负库存"), 1, 0, 0);
        f.addProduct(QStringLiteral("L"), QStringLiteral("后来卖出"), 9, 0, 5);
        f.addBill(QStringLiteral("销售出货单"), QDate(2026, 3, 2), QStringLiteral("客"),
                  {{QStringLiteral("N"), 2, 3}});
        f.addBill(QStringLiteral("销售出货单"), QDate(2026, 3, 20), QStringLiteral("客"),
                  {{QStringLiteral("L"), 8, 3}});
        Outcome o;
        const RowSet rows = stockWarning(f.db(), QDate(2026, 3, 10), o);
        QVERIFY(o.ok);
        QStringList serials;
        for (int i = 0; i < rows.size(); ++i)
            serials << rows.value(i, "ProductSerial").toString();
        // Rows come sorted by serial, which puts N with its −1 at index 1.
        QCOMPARE(serials, (QStringList{"E5", "N", "Z0"}));
        QCOMPARE(rows.value(1, "ProductCount").toDouble(), -1.0);
    }

    // Each value comes back once and sorted: B then A are inserted, and A, B are returned. A
    // column name that is not a plain column is refused, and the table is untouched with its 2
    // rows.
    void distinctLists()
    {
        BookFixture f;
        QVERIFY(f.ok());
        f.addProduct(QStringLiteral("B"), QStringLiteral("钢笔"), 0, 0, 0, QStringLiteral("文具"));
        f.addProduct(QStringLiteral("A"), QStringLiteral("铅笔"), 0, 0, 0, QStringLiteral("文具"));
        Outcome o;
        QCOMPARE(distinctValues(f.db(), QStringLiteral("ProductClass"), o),
                 QStringList{QStringLiteral("文具")});
        QCOMPARE(distinctValues(f.db(), QStringLiteral("ProductSerial"), o), (QStringList{"A", "B"}));
        distinctValues(f.db(), QStringLiteral("ProductName; DROP TABLE Product"), o);
        QVERIFY(!o.ok);
        QCOMPARE(productCount(f.db()), 2);
    }
};

QTEST_GUILESS_MAIN(TestProducts)
#include "tst_products.moc"
