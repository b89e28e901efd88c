// The exact decimal money type and the figures built on it: line products at
// half ties, sums that must round like the decimal they stand for, reading a
// stored double back as the text that was typed, and never an exponent.
#include "core/common/money.h"
#include "core/common/numbers.h"

#include <QRandomGenerator>
#include <QTest>
#include <bit>
#include <limits>

using namespace th;

// Each slot feeds typed text or doubles to the money and number functions and compares the text or
// double they give back.
class TestDecimal : public QObject {
    Q_OBJECT

private slots:
    // Amounts keep four decimals, with ties to even, and are refused beyond fifteen digits. For
    // example, 0.085 × 0.65 = 0.05525: the fourth decimal 2 is even, so 0.0552. 0.5 × 1.99999 =
    // 0.999995: the 9 is odd, so the result rounds up to 1.0000, shown as "1".
    void lineProducts_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("amount"); // empty: refused as too large
        QTest::newRow("tie below, to even") << "0.085"
                                            << "0.65"
                                            << "0.0552";
        QTest::newRow("tie above, to even") << "0.3"
                                            << "4.8805"
                                            << "1.4642";
        QTest::newRow("above half") << "1.005"
                                    << "2.004"
                                    << "2.014";
        QTest::newRow("tie at 1e3") << "0.5"
                                    << "6012.9499"
                                    << "3006.475";
        QTest::newRow("tie carries into whole") << "0.5"
                                                << "1.99999"
                                                << "1";
        QTest::newRow("whole numbers") << "12"
                                       << "3"
                                       << "36";
        QTest::newRow("fifteen digits") << "99999999999999.9"
                                        << "1"
                                        << "99999999999999.9";
        // 99999999999999.9 × 2.5 = 249999999999999.75, which has seventeen digits, so it is
        // refused. 500000000000000 × 2 = 1e15 has sixteen digits and is refused too.
        QTest::newRow("seventeen digits refused") << "99999999999999.9"
                                                  << "2.5"
                                                  << "";
        QTest::newRow("1e15 refused") << "500000000000000"
                                      << "2"
                                      << "";
        QTest::newRow("small product") << "0.0001"
                                       << "0.0001"
                                       << "0";
    }
    void lineProducts()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(QString, amount);
        QString message;
        const auto q = readTypedNumber(quantity, &message);
        const auto p = readTypedNumber(price, &message);
        // Both reads share one message, so the check prints whichever read failed.
        QVERIFY2(q && p, qPrintable(message));
        const std::optional<double> product = lineProduct(*q, *p);
        // A product is returned exactly when an amount is expected, so refusal is checked as
        // strictly as the value.
        QCOMPARE(product.has_value(), !amount.isEmpty());
        if (product)
            QCOMPARE(amountText(*product), amount);
    }

    // Random lines whose exact product ends in a half at the fifth decimal:
    // every one must round to the even neighbour, whatever the doubles hold.
    void tieSweep()
    {
        // A fixed seed makes a failing line reproducible, and the failure message prints both the
        // seed and the line.
        const quint32 seed = 20230;
        QRandomGenerator random(seed);
        for (int i = 0; i < 40000; ++i) {
            // The two factors' decimals add up to five, so the exact product has five decimals.
            // For example, 12.35 × 0.007 = 0.08645.
            const int qDecimals = 1 + int(random.bounded(4));         // price gets the other 5 - qDecimals
            const qint64 a = qint64(random.bounded(100000)) * 10 + 5; // ends in 5
            const qint64 b = qint64(random.bounded(500000)) * 2 + 1;  // odd
            const double q = double(a) / std::pow(10.0, qDecimals);
            const double p = double(b) / std::pow(10.0, 5 - qDecimals);
            // a ends in 5 and b is odd, so a × b ends in 5: an exact tie at the fifth decimal.
            // Both are below a million, so the product fits in qint64.
            const qint64 fifth = a * b; // exact product in units of 1e-5, ends in 5
            // Dividing by 10 drops the trailing 5. An odd result steps up to the even neighbour:
            // 8645 gives 864, which is already even, so the expected value is 0.0864.
            qint64 fourth = fifth / 10;
            if (fourth % 2 != 0)
                ++fourth;
            const double expected = double(fourth) / 10000.0;
            const std::optional<double> got = lineProduct(q, p);
            // The doubles are compared exactly, so lineProduct must return the same nearest double
            // as fourth / 10000.
            if (!got || *got != expected)
                QFAIL(qPrintable(QStringLiteral("seed %1 line %2: %3 x %4 gave %5, exact half to even %6")
                                     .arg(seed)
                                     .arg(i)
                                     .arg(amountText(q), amountText(p),
                                          got ? amountText(*got) : QStringLiteral("nothing"),
                                          amountText(expected))));
        }
    }

    // Sums of stored amounts rounded to cents: the decimal sum decides, not the
    // double sum (1.555 + 10.04 is 11.594999... as doubles).
    void sums_data()
    {
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("cents");
        // 1.555 + 10.04 = 11.595, and the tie goes to even: 11.60. -0.3 + 0.115 = -0.185, which
        // becomes -0.18. 999999999999.995 + 0.01 = 1000000000000.005, which rounds down to the
        // even 0.
        QTest::newRow("receipts") << QStringList{"1.555", "10.04"} << "11.6";
        QTest::newRow("negative tie to even") << QStringList{"-0.3", "0.115"} << "-0.18";
        QTest::newRow("tie up to even") << QStringList{"0.1", "0.2", "0.025"} << "0.32";
        QTest::newRow("noise cancels") << QStringList{"0.1", "0.2", "-0.3"} << "0";
        QTest::newRow("large") << QStringList{"999999999999.995", "0.01"} << "1000000000000";
    }
    void sums()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QString, cents);
        Money total;
        for (const QString &a : amounts)
            total += Money::fromDouble(a.toDouble());
        QCOMPARE(total.rounded(2).toText(), cents);
        // Scaled integers (as the engines add them) give the same figure.
        qint64 units = 0;
        for (const QString &a : amounts)
            units += qint64(std::llround(a.toDouble() * 10000));
        QCOMPARE(Money::fromScaled(units, 4).rounded(2).toText(), cents);
    }

    void readDouble_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("digits");
        // The shortest text that gives the same double back is kept. For 0.1 + 0.2 that needs
        // seventeen digits. Leading zeros are not counted as significant, but zeros in the whole
        // part are (1200 has 4).
        QTest::newRow("binary noise kept") << 0.1 + 0.2 << "0.30000000000000004" << 17;
        QTest::newRow("typed tenth") << 0.1 << "0.1" << 1;
        QTest::newRow("tiny") << 1e-7 << "0.0000001" << 1;
        QTest::newRow("large without exponent") << 1e20 << "100000000000000000000" << 21;
        QTest::newRow("negative zero") << -0.0 << "0" << 0;
        QTest::newRow("negative") << -1234.5 << "-1234.5" << 5;
        QTest::newRow("whole with zeros") << 1200.0 << "1200" << 4;
        QTest::newRow("largest whole of 53 bits") << 9007199254740991.0 << "9007199254740991" << 16;
        QTest::newRow("2^53") << 9007199254740992.0 << "9007199254740992" << 16;
        // 2^63 shows sixteen significant digits followed by zeros in place of its last digits. The
        // count of 19 includes those zeros.
        QTest::newRow("2^63, shortest digits") << 9223372036854775808.0 << "9223372036854776000" << 19;
    }
    void readDouble()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QFETCH(int, digits);
        const Money m = Money::fromDouble(value);
        QCOMPARE(m.toText(), text);
        QCOMPARE(m.significantDigits(), digits);
        // The double comes back unchanged, and parsing the text again gives the same text.
        QCOMPARE(m.toDouble(), value);
        QCOMPARE(Money::fromText(text).value_or(Money()).toText(), text);
    }

    // Rounding, text and the nearest double on both sides of the 64-bit range of
    // the coefficient, where the arithmetic changes width.
    void wideCoefficients_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("rounded");
        QTest::addColumn<double>("nearest");
        QTest::newRow("tie to even down") << "2.5" << 0 << "2" << 2.5;
        QTest::newRow("negative tie to even") << "-0.135" << 2 << "-0.14" << -0.135;
        // The coefficient 92233720368547758075 is past 2^63 - 1. At six decimals the dropped
        // digits are an exact half, and the kept 7 is odd, so it rounds up to ...808.
        QTest::newRow("64 bits, tie up")
            << "9223372036854.7758075" << 6 << "9223372036854.775808" << 9223372036854.775;
        QTest::newRow("just past 64 bits")
            << "0.9223372036854775808" << 18 << "0.922337203685477581" << 0.9223372036854776;
        QTest::newRow("128 bits, past a tie")
            << "92233720368547.758075" << 4 << "92233720368547.7581" << 92233720368547.77;
        QTest::newRow("128 bits, negative tie")
            << "-9223372036854775808.5" << 0 << "-9223372036854775808" << -9223372036854775808.0;
        // 2^53 + 1 has no double, and it sits halfway between two. The nearest double goes to the
        // even one, 2^53.
        QTest::newRow("53 bits and one")
            << "9007199254740993" << 0 << "9007199254740993" << 9007199254740992.0;
        QTest::newRow("far decimals")
            << "0.0000000000000000000000001" << 30 << "0.0000000000000000000000001" << 1e-25;
    }
    void wideCoefficients()
    {
        QFETCH(QString, text);
        QFETCH(int, decimals);
        QFETCH(QString, rounded);
        QFETCH(double, nearest);
        const Money m = Money::fromText(text).value_or(Money());
        QCOMPARE(m.toText(), text);
        QCOMPARE(m.rounded(decimals).toText(), rounded);
        // Bit patterns are compared because QCOMPARE on doubles is fuzzy. It would accept a
        // one-ulp miss or a zero of the wrong sign.
        QCOMPARE(std::bit_cast<quint64>(m.toDouble()), std::bit_cast<quint64>(nearest));
        // Adding and subtracting one must give back the exact text, so wide coefficients survive
        // arithmetic in both widths.
        QCOMPARE(
            (m + Money::fromText(QStringLiteral("1")).value() - Money::fromText(QStringLiteral("1")).value())
                .toText(),
            text);
    }

    void notHeld()
    {
        QVERIFY(!Money::fromDouble(std::numeric_limits<double>::quiet_NaN()).isValid());
        QVERIFY(!Money::fromDouble(1e300).isValid());
        // An invalid value stays invalid through addition, and its text is empty.
        QVERIFY(!(Money::fromDouble(1e300) + Money::fromDouble(1)).isValid());
        QCOMPARE(Money::fromDouble(1e300).toText(), QString());
        // Refused: empty text, a lone sign or dot, an exponent, two dots, a leading space, a
        // grouping comma and a plus sign.
        for (const char *text : {"", "-", ".", "1e5", "1.2.3", " 1", "1,000", "+1"})
            QVERIFY2(!Money::fromText(QString::fromLatin1(text)), text);
    }

    void noExponent_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("1e15") << 1e15 << "1000000000000000";
        QTest::newRow("deposit of sixteen digits") << 999999999999999.9 << "999999999999999.9";
        // amountText() rounds to four decimals. Both 1e-5 and -1e-5 print a bare "0", with no
        // minus sign.
        QTest::newRow("1e-5") << 1e-5 << "0";
        QTest::newRow("-1e-5") << -1e-5 << "0";
        // The shortest text 0.00015 is a tie, and the 1 is odd, so the text reading gives 0.0002
        // whatever the double holds.
        QTest::newRow("tie just below") << 0.00015 << "0.0002";
    }
    void noExponent()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(amountText(value), text);
    }

    // The one reader refuses what its double could not give back.
    void typedLimits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // empty: accepted
        // The expected refusal message for more than fifteen significant digits, matched exactly.
        const QString tooLarge = QStringLiteral("数值太大，数量、单价和金额都不能超过15位数字，请重新输入");
        QTest::newRow("fifteen significant") << "0.123456789012345"
                                             << "";
        QTest::newRow("sixteen significant") << "0.1234567890123456" << tooLarge;
        // This value is refused as typed input, yet amountText() prints it. The input limit is
        // tighter than what can be shown.
        QTest::newRow("deposit of sixteen digits") << "999999999999999.9" << tooLarge;
        QTest::newRow("zeros do not count") << "000012.5000000000000000"
                                            << "";
        // Full-width digits are counted like ordinary ones. They get the too-large message, not
        // the invalid one.
        QTest::newRow("full-width sixteen") << "１２３４５６７８９０１２３４５．６" << tooLarge;
        QTest::newRow("1e15") << "1000000000000000" << tooLarge;
        QTest::newRow("exponent") << "1e300"
                                  << "“1e300”不是有效的数字，请重新输入";
    }
    void typedLimits()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QString got;
        const std::optional<double> v = readTypedNumber(text, &got);
        // The message is compared even when the text is accepted, so it must stay empty then.
        QCOMPARE(got, message);
        QCOMPARE(v.has_value(), message.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDecimal)
#include "tst_decimal.moc"
