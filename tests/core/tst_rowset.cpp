// The table of rows every list and report is handed: what goes in comes back
// equal in type and value, whatever the column holds and however rows differ.
#include "core/common/rowset.h"
#include "core/db/query.h"
#include "support/templatecopy.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <bit>
#include <cmath>
#include <limits>
#include <tuple>

using namespace th;

namespace {
QVariant nullOf(QMetaType type)
{
    return QVariant(type);
}

// Equal as the program sees it: same type, same nullness, same value; texts
// keep null apart from empty and doubles keep their bits.
bool same(const QVariant &a, const QVariant &b)
{
    // The type check alone fails an int against a qlonglong holding the same number, and the "ints
    // then whole numbers" row depends on this.
    if (a.metaType() != b.metaType() || a.isNull() != b.isNull())
        return false;
    // Comparing bit patterns instead of using == separates -0.0 from 0.0 and fails any amount that
    // is off by even its last bit.
    if (a.typeId() == QMetaType::Double)
        return std::bit_cast<qint64>(a.toDouble()) == std::bit_cast<qint64>(b.toDouble());
    // In Qt 6 a QVariant holding QString() is not null, so the nullness check above misses it. The
    // texts are checked for nullness separately, because == on QString treats null and empty as
    // equal.
    if (a.typeId() == QMetaType::QString && a.toString().isNull() != b.toString().isNull())
        return false;
    return a == b;
}
} // namespace

// QTest runs each private slot as a test. The _data slot feeds rows to the test of the same name.
class TestRowSet : public QObject {
    Q_OBJECT
private slots:
    void cellsComeBackAsStored_data();
    void cellsComeBackAsStored();
    void manyTextsComeBack();
    void rowsKeepTheirWidths();
    void changesStayInTheirCopy();
    void rowsReadAsTheEngineGivesThem();
};

// Each row is one column of values to store. The rows cover extreme 64-bit values, negative zero,
// null against empty text, typed nulls of different types, a text among numbers, int beside
// qlonglong, null and invalid dates, and types with no special handling.
void TestRowSet::cellsComeBackAsStored_data()
{
    QTest::addColumn<QVariantList>("column");
    const QMetaType text = QMetaType::fromType<QString>();
    const QMetaType whole = QMetaType::fromType<qlonglong>();
    QTest::newRow("whole numbers") << QVariantList{qlonglong(0), qlonglong(-9007199254740993LL),
                                                   qlonglong(std::numeric_limits<qint64>::max()),
                                                   qlonglong(std::numeric_limits<qint64>::min())};
    QTest::newRow("ints") << QVariantList{7, -1, 0};
    QTest::newRow("flags") << QVariantList{true, false, true};
    // 0.1 + 0.2 has no exact binary value, and -0.0 differs from 0.0 only in its sign bit, so
    // same() catches any change to either.
    QTest::newRow("amounts to the last bit")
        << QVariantList{0.1 + 0.2, 12.345, -0.0, 1e-300, 9007199254740993.0};
    // QLatin1String("") gives an empty but non-null QString, while QString() is null. Each must
    // come back as it went in.
    QTest::newRow("texts, empty apart from null") << QVariantList{
        QStringLiteral("货品"), QString(QLatin1String("")), QString(), QStringLiteral("货品")};
    QTest::newRow("nulls as the driver types them")
        << QVariantList{nullOf(text), QStringLiteral("甲"), nullOf(text), QString()};
    QTest::newRow("nulls of two types") << QVariantList{nullOf(text), nullOf(whole), qlonglong(5)};
    QTest::newRow("a text after numbers")
        << QVariantList{qlonglong(1), 2.5, QStringLiteral("1"), qlonglong(3)};
    QTest::newRow("ints then whole numbers") << QVariantList{1, qlonglong(1), 1};
    // QDate() is a valid QVariant holding an invalid date, while nullOf gives a null QVariant of
    // type QDate. same() keeps them apart.
    QTest::newRow("dates") << QVariantList{QDate(2025, 3, 7), QDate(), nullOf(QMetaType::fromType<QDate>()),
                                           QDate(1, 1, 1)};
    // QVariant() has no type at all, unlike the typed nulls in the rows above.
    QTest::newRow("anything else as it came")
        << QVariantList{QDateTime(QDate(2025, 3, 7), QTime(10, 22, 33)), QByteArray("x"), QVariant(),
                        QStringList{QStringLiteral("a")}};
}

void TestRowSet::cellsComeBackAsStored()
{
    QFETCH(QVariantList, column);
    // The column alone, and beside a column of texts that share a pool.
    RowSet set;
    set.columns = {QStringLiteral("Value"), QStringLiteral("Name")};
    // set.size() is read before the row is appended, so the name suffixes alternate. Row 0 gets 0,
    // row 1 gets 1, and row 2 gets 0 again.
    for (const QVariant &v : column)
        set.rows << QVariantList{v, QStringLiteral("货品%1").arg(set.size() % 2)};
    QCOMPARE(set.size(), int(column.size()));
    for (int r = 0; r < column.size(); ++r) {
        // The column is declared as "Value" but looked up as "value", so the test expects value()
        // to find it despite the case difference.
        const QVariant got = set.value(r, QStringLiteral("value"));
        QVERIFY2(same(got, column[r]),
                 qPrintable(QStringLiteral("row %1: %2 came back as %3")
                                .arg(r)
                                .arg(QDebug::toString(column[r]), QDebug::toString(got))));
        // The value is checked through at() as well as value(), so both read paths must keep the
        // type.
        QVERIFY(same(set.rows.at(r).at(0), column[r]));
        QCOMPARE(set.cell(r, 1).toString(), QStringLiteral("货品%1").arg(r % 2));
    }
    // Rows made again from their values give an equal table.
    QVERIFY(RowStore(set.rows.toList()) == set.rows);
}

// Bill numbers (all different, then some again), product names (a few, over
// and over) and remarks (mostly blank) down thousands of rows.
void TestRowSet::manyTextsComeBack()
{
    // Rows 0 to 5999 get distinct numbers. From row 6000 the count restarts, so row 6005 gives
    // XS000005 again, padded to six digits.
    auto number = [](int r) {
        return QStringLiteral("XS%1").arg(r < 6000 ? r : r - 6000, 6, 10, QLatin1Char('0'));
    };
    // r * 7 % 13 cycles through 13 names. For example, row 2 gives 14 % 13 = 1.
    auto name = [](int r) { return QStringLiteral("货品%1").arg(r * 7 % 13); };
    // Only rows 0, 500, 1000 and so on carry a remark. Every other row holds a null QString, which
    // must not come back empty.
    auto remark = [](int r) { return r % 500 == 0 ? QStringLiteral("急") : QString(); };
    RowStore rows;
    for (int r = 0; r < 9000; ++r)
        rows << QVariantList{number(r), name(r), remark(r)};
    for (int r = 0; r < 9000; ++r) {
        QCOMPARE(rows.cell(r, 0).toString(), number(r));
        QCOMPARE(rows.cell(r, 1).toString(), name(r));
        QVERIFY(same(rows.cell(r, 2), remark(r)));
    }
}

void TestRowSet::rowsKeepTheirWidths()
{
    // These rows have widths 3, 1, 4 and 0. Each must come back at its own width, not padded to
    // the widest.
    RowStore rows{{1, 2, 3}, {4}, {5, 6, 7, 8}, {}};
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.at(0), (QVariantList{1, 2, 3}));
    QCOMPARE(rows.at(1), (QVariantList{4}));
    QCOMPARE(rows.at(2), (QVariantList{5, 6, 7, 8}));
    QCOMPARE(rows.at(3), QVariantList{});
    // A cell past a row's end is no cell.
    QVERIFY(!rows.cell(1, 1).isValid());
    // There are four rows, so index 4 is past the end and -1 is before the start. Both give an
    // invalid QVariant.
    QVERIFY(!rows.cell(4, 0).isValid());
    QVERIFY(!rows.cell(-1, 0).isValid());
    QCOMPARE(rows.cell(2, 3), QVariant(8));
    // Removing row 1 shifts the later rows down, so mid(1) then starts at what was row 2.
    rows.removeAt(1);
    QCOMPARE(rows.toList(), (QVector<QVariantList>{{1, 2, 3}, {5, 6, 7, 8}, {}}));
    QCOMPARE(rows.mid(1).toList(), (QVector<QVariantList>{{5, 6, 7, 8}, {}}));
}

void TestRowSet::changesStayInTheirCopy()
{
    RowSet a;
    a.columns = {QStringLiteral("Name"), QStringLiteral("Sum")};
    a.rows << QVariantList{QStringLiteral("甲"), 1.5} << QVariantList{QStringLiteral("乙"), 2.5};
    // b starts as a copy of a. Every later change to b must leave a's rows untouched.
    RowSet b = a;
    b.rows.setCell(0, 0, QStringLiteral("丙"));
    // A text goes where a number was, and the cell takes the new type only in b.
    b.rows.setCell(1, 1, QStringLiteral("不是数"));
    b.rows << QVariantList{QStringLiteral("丁"), 4.0};
    QCOMPARE(a.rows.toList(),
             (QVector<QVariantList>{{QStringLiteral("甲"), 1.5}, {QStringLiteral("乙"), 2.5}}));
    QCOMPARE(b.rows.toList(), (QVector<QVariantList>{{QStringLiteral("丙"), 1.5},
                                                     {QStringLiteral("乙"), QStringLiteral("不是数")},
                                                     {QStringLiteral("丁"), 4.0}}));
    b.rows.clear();
    QCOMPARE(a.size(), 2);
    QVERIFY(b.isEmpty());
}

// Whatever types the engine hands over (whole numbers of two widths, exact and
// inexact amounts, texts, nulls, dates), the rows read hold them unchanged.
void TestRowSet::rowsReadAsTheEngineGivesThem()
{
    // The database lives in a temporary directory, so each run starts from whatever state
    // templatecopy::open sets up.
    QTemporaryDir dir;
    Database db(QStringLiteral("rowset"));
    QVERIFY(templatecopy::open(dir, db).ok);
    // Several columns are expressions: a cast integer doubled, a division, an untyped NULL, an
    // integer-cast NULL and an empty literal. This makes the engine report several types.
    const QString sql = QStringLiteral(
        "SELECT ProductIndex, ProductSerial, ProductName, ProductPriceIn, ProductOriginal, "
        "CAST(ProductIndex AS INTEGER) * 2 AS Twice, ProductPriceIn / 3 AS Third, NULL AS NoText, "
        "CAST(NULL AS INTEGER) AS NoNumber, '' AS Blank FROM Product ORDER BY ProductIndex");
    Query q(db);
    // Two products with different serials and prices are inserted, and each insert must return a
    // positive value.
    for (const auto &[serial, price, original] : {std::tuple{"P1", 12.345, 3.0}, std::tuple{"P2", 0.1, -2.5}})
        QVERIFY(q.insert(QStringLiteral("Product"),
                         {{QStringLiteral("ProductSerial"), QString::fromLatin1(serial)},
                          {QStringLiteral("ProductName"), QStringLiteral("不锈钢合页")},
                          {QStringLiteral("ProductPriceIn"), price},
                          {QStringLiteral("ProductOriginal"), original}}) > 0);
    // The rows come through fetch(). The same SQL then runs through a second Query on its raw
    // QSqlQuery, and every cell must match the driver's value under same().
    const RowSet set = q.fetch(sql);
    QVERIFY2(q.outcome().ok, qPrintable(q.outcome().message));
    Query direct(db);
    QVERIFY(direct.open(sql));
    QSqlQuery &raw = direct.raw();
    // r counts the raw rows. It must stay below set.size() inside the loop and equal it
    // afterwards.
    int r = 0;
    for (; raw.next(); ++r) {
        QVERIFY(r < set.size());
        for (int c = 0; c < set.columns.size(); ++c)
            QVERIFY2(same(set.cell(r, c), raw.value(c)),
                     qPrintable(QStringLiteral("%1 of row %2: %3 came back as %4")
                                    .arg(set.columns[c])
                                    .arg(r)
                                    .arg(QDebug::toString(raw.value(c)), QDebug::toString(set.cell(r, c)))));
    }
    // At least the two inserted rows must be read, since Product may already hold other rows.
    QVERIFY(r >= 2);
    QCOMPARE(set.size(), r);
}

// The tests run without creating a GUI application object.
QTEST_GUILESS_MAIN(TestRowSet)
#include "tst_rowset.moc"
