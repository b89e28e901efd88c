// The common routines every window leans on: typed-number checks, the 4-decimal
// amount text, running numbers, name and bill-number checks, amounts in
// capitals, password hashes and the data-edit password check.
#include "core/common/editpassword.h"
#include "core/common/numbers.h"
#include "core/common/passwords.h"
#include "core/db/query.h"
#include "support/templatecopy.h"

#include <QTemporaryDir>
#include <QTest>
#include <limits>

using namespace th;

namespace {
// Capitals with the full-width space written after every unit.
QString caps(const QString &pieces)
{
    QString out;
    for (int i = 0; i + 1 < pieces.size(); i += 2)
        out += pieces.mid(i, 2) + QChar(0x3000);
    return out;
}
} // namespace

// Qt Test case for the common routines. Each checked slot X has an X_data slot that builds named
// rows, and QTest runs X once per row, reading the columns back with QFETCH. Each database test
// opens its own template copy inside a fresh QTemporaryDir, so no edit-password state carries from
// one test to the next.
class TestCommon : public QObject {
    Q_OBJECT

private slots:
    void typedNumberChecks_data()
    {
        // The digits column is the expected result of isDigits and the decimal column is the
        // expected result of isDecimal for the same text.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("digits");
        QTest::addColumn<bool>("decimal");
        // Empty text fails both checks. Rows such as "." and "3.3.3" still pass isDecimal, so it
        // accepts ASCII digits and points in any count and order, not only well-formed numbers.
        QTest::newRow("empty") << QString() << false << false;
        QTest::newRow("zero") << QStringLiteral("0") << true << true;
        QTest::newRow("leading zeros") << QStringLiteral("007") << true << true;
        QTest::newRow("point") << QStringLiteral("12.5") << false << true;
        QTest::newRow("trailing point") << QStringLiteral("3.") << false << true;
        QTest::newRow("several points") << QStringLiteral("3.3.3") << false << true;
        QTest::newRow("point alone") << QStringLiteral(".") << false << true;
        QTest::newRow("minus") << QStringLiteral("-4") << false << false;
        QTest::newRow("thousands comma") << QStringLiteral("1,000") << false << false;
        QTest::newRow("space") << QStringLiteral(" 12") << false << false;
        QTest::newRow("unit after digits") << QStringLiteral("12kg") << false << false;
        // Full-width digits are refused by both checks here, although readTypedNumber further down
        // accepts them.
        QTest::newRow("full-width digits") << QStringLiteral("１２") << false << false;
        QTest::newRow("exponent") << QStringLiteral("1e5") << false << false;
    }
    void typedNumberChecks()
    {
        QFETCH(QString, text);
        QFETCH(bool, digits);
        QFETCH(bool, decimal);
        QCOMPARE(isDigits(text), digits);
        QCOMPARE(isDecimal(text), decimal);
    }

    void parseAmount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("value");
        // Empty text is a number and reads as 0.
        QTest::newRow("empty reads 0") << QString() << true << 0.0;
        QTest::newRow("whole") << QStringLiteral("12") << true << 12.0;
        QTest::newRow("decimal") << QStringLiteral("2.5") << true << 2.5;
        QTest::newRow("trailing point") << QStringLiteral("3.") << true << 3.0;
        QTest::newRow("leading point") << QStringLiteral(".5") << true << 0.5;
        QTest::newRow("four decimals") << QStringLiteral("0.0001") << true << 0.0001;
        QTest::newRow("leading zeros") << QStringLiteral("007") << true << 7.0;
        // Minus, unit and comma texts also come back as a number with value 0. The only refusals
        // are texts made of digits and points that cannot convert.
        QTest::newRow("minus reads 0") << QStringLiteral("-4") << true << 0.0;
        QTest::newRow("unit reads 0") << QStringLiteral("3个") << true << 0.0;
        QTest::newRow("comma reads 0") << QStringLiteral("1,000") << true << 0.0;
        QTest::newRow("two points refused") << QStringLiteral("3.3.3") << false << 0.0;
        QTest::newRow("point alone refused") << QStringLiteral(".") << false << 0.0;
        QTest::newRow("two points alone refused") << QStringLiteral("..") << false << 0.0;
        // Four hundred nines are all digits but exceed the range of a double, so the row expects
        // no value.
        QTest::newRow("too big to hold") << QString(400, QLatin1Char('9')) << false << 0.0;
    }
    void parseAmount()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        // The th:: qualifier is required because this slot is itself named parseAmount, and inside
        // the class that member name hides the namespace function brought in by the
        // using-directive.
        const std::optional<double> v = th::parseAmount(text);
        QCOMPARE(v.has_value(), isNumber);
        // For refused rows, the message from notANumberMessage must quote the typed text back to
        // the user.
        if (isNumber)
            QCOMPARE(*v, value);
        else
            QVERIFY(notANumberMessage(text).contains(text));
    }

    void amountText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // amountText keeps at most four decimals, so 1/3 prints as 0.3333 and 2/3 rounds up to
        // 0.6667.
        QTest::newRow("one third") << 1.0 / 3.0 << QStringLiteral("0.3333");
        QTest::newRow("two thirds") << 2.0 / 3.0 << QStringLiteral("0.6667");
        QTest::newRow("trailing zero dropped") << 12.50 << QStringLiteral("12.5");
        QTest::newRow("whole without point") << 3.0 << QStringLiteral("3");
        QTest::newRow("negative") << -4.0 << QStringLiteral("-4");
        // -0.00004 rounds to zero and must print "0", not "-0".
        QTest::newRow("below the 4th decimal") << 0.00004 << QStringLiteral("0");
        QTest::newRow("no negative zero") << -0.00004 << QStringLiteral("0");
        // Ties follow the printed decimal digits. For 0.00025 the fourth decimal 2 is even and
        // stays; for 0.00035 the fourth decimal 3 is odd and goes up to 4.
        QTest::newRow("half goes down to even") << 0.00025 << QStringLiteral("0.0002");
        QTest::newRow("half goes up to even") << 0.00035 << QStringLiteral("0.0004");
        QTest::newRow("negative half to even") << -0.00025 << QStringLiteral("-0.0002");
        // 0.1 + 0.2 is not exactly 0.3 as a double. Rounding to four decimals removes the excess,
        // so the text is "0.3".
        QTest::newRow("sum noise removed") << 0.1 + 0.2 << QStringLiteral("0.3");
        // No group separators are inserted, and a value with only three decimals keeps exactly
        // those.
        QTest::newRow("no thousands separator") << 1234567.891 << QStringLiteral("1234567.891");
        // A value with fifteen significant digits still prints every one of them.
        QTest::newRow("fifteen digits") << 123456789012.345 << QStringLiteral("123456789012.345");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0");
    }
    void amountText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        // The th:: qualifier is needed here as well, because the slot named amountText would
        // otherwise be found first.
        QCOMPARE(th::amountText(value), text);
    }

    // Ties are decided on the decimal text the user sees, at every magnitude.
    void roundingTies_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Each row places a 5 just past the fourth decimal, at a different magnitude. For example,
        // 12.34565 keeps 12.3456 because 6 is even, and 123.45675 becomes 123.4568 because 7 is
        // odd.
        QTest::newRow("1e-3 even") << 0.00125 << QStringLiteral("0.0012");
        QTest::newRow("1e-2 odd") << 0.01235 << QStringLiteral("0.0124");
        QTest::newRow("1e0 even") << 1.00005 << QStringLiteral("1");
        QTest::newRow("1e1 even") << 12.34565 << QStringLiteral("12.3456");
        QTest::newRow("1e2 odd") << 123.45675 << QStringLiteral("123.4568");
        QTest::newRow("1e3 even") << 1234.56785 << QStringLiteral("1234.5678");
        // The product 0.5 * 6012.9499 is 3006.47495. The fourth decimal 9 is odd, so it carries to
        // 3006.4750, printed as "3006.475" once the trailing zero is dropped.
        QTest::newRow("1e3 product") << 0.5 * 6012.9499 << QStringLiteral("3006.475");
        // 12345.67895 has the odd digit 9 before the tie. It rounds up to 12345.6790, and the text
        // drops the final zero.
        QTest::newRow("1e4 odd, carry") << 12345.67895 << QStringLiteral("12345.679");
        QTest::newRow("1e5 even") << 123456.78905 << QStringLiteral("123456.789");
        QTest::newRow("1e6 odd") << 1234567.89015 << QStringLiteral("1234567.8902");
        QTest::newRow("1e7 even") << 12345678.90125 << QStringLiteral("12345678.9012");
        QTest::newRow("1e8 odd") << 123456789.01235 << QStringLiteral("123456789.0124");
        QTest::newRow("1e9 even") << 1234567890.12345 << QStringLiteral("1234567890.1234");
        QTest::newRow("1e10 odd") << 12345678901.23455 << QStringLiteral("12345678901.2346");
        // The digit before the tie is 0, which is even, so the fraction vanishes and no point is
        // printed.
        QTest::newRow("1e11 even") << 123456789012.00005 << QStringLiteral("123456789012");
        // Just above half, the value rounds up whatever the parity.
        QTest::newRow("1e10 above half") << 12345678901.00006 << QStringLiteral("12345678901.0001");
        QTest::newRow("negative tie") << -1234.56785 << QStringLiteral("-1234.5678");
        // 9999.99995 has an odd 9 before the tie. The carry runs through every digit to
        // 10000.0000, printed as "10000".
        QTest::newRow("carry into integer") << 9999.99995 << QStringLiteral("10000");
    }
    void roundingTies()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(th::amountText(value), text);
    }

    void centTies_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("cents");
        // roundHalfEven with 2 applies the same tie rule at two decimals. 0.125 stays 0.12 because
        // 2 is even, and the product 0.5 * 2.25 = 1.125 likewise gives 1.12.
        QTest::newRow("1e-2") << 0.125 << 0.12;
        QTest::newRow("1e0 product") << 0.5 * 2.25 << 1.12;
        // The digit before the tie, 3, is odd, so 1234567.835 goes up to .84.
        QTest::newRow("1e6 odd") << 1234567.835 << 1234567.84;
        QTest::newRow("1e9 even") << 1234567890.125 << 1234567890.12;
        QTest::newRow("1e12 even") << 1234567890123.125 << 1234567890123.12;
        QTest::newRow("1e12 odd") << 1234567890123.135 << 1234567890123.14;
    }
    void centTies()
    {
        QFETCH(double, value);
        QFETCH(double, cents);
        QCOMPARE(th::roundHalfEven(value, 2), cents);
    }

    // What a clerk types with a Chinese input method, a stray blank or a unit.
    void typedNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("message"); // empty: accepted
        // kMsgTooLarge is copied into a local only to keep the row lines short.
        const QString tooLarge = th::kMsgTooLarge;
        // readTypedNumber normalises full-width digits and the full-width point, and trims
        // ordinary and ideographic blanks at both ends. Empty or blank text reads as 0.
        QTest::newRow("full-width digits") << QStringLiteral("１２") << 12.0 << QString();
        QTest::newRow("full-width point") << QStringLiteral("１２．５") << 12.5 << QString();
        QTest::newRow("blanks around") << QStringLiteral("  5 ") << 5.0 << QString();
        QTest::newRow("ideographic blank") << QStringLiteral("\u30005\u3000") << 5.0 << QString();
        QTest::newRow("empty is zero") << QString() << 0.0 << QString();
        QTest::newRow("blank is zero") << QStringLiteral("  ") << 0.0 << QString();
        // Fifteen digits are the most accepted. The sixteen-digit row below is refused with
        // kMsgTooLarge.
        QTest::newRow("fifteen digits")
            << QStringLiteral("999999999999999") << 999999999999999.0 << QString();
        QTest::newRow("unit") << QStringLiteral("5个") << 0.0 << th::notANumberMessage(QStringLiteral("5个"));
        QTest::newRow("letters") << QStringLiteral("abc") << 0.0
                                 << th::notANumberMessage(QStringLiteral("abc"));
        QTest::newRow("exponent") << QStringLiteral("1e+15") << 0.0
                                  << th::notANumberMessage(QStringLiteral("1e+15"));
        QTest::newRow("inner blank") << QStringLiteral("1 2") << 0.0
                                     << th::notANumberMessage(QStringLiteral("1 2"));
        QTest::newRow("two points") << QStringLiteral("1.2.3") << 0.0
                                    << th::notANumberMessage(QStringLiteral("1.2.3"));
        // A leading minus, whether ASCII or full-width, gets kMsgNegative instead of the
        // not-a-number message.
        QTest::newRow("minus") << QStringLiteral("-3") << 0.0 << th::kMsgNegative;
        QTest::newRow("full-width minus") << QStringLiteral("－３") << 0.0 << th::kMsgNegative;
        QTest::newRow("sixteen digits") << QStringLiteral("1000000000000000") << 0.0 << tooLarge;
    }
    void typedNumbers()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(QString, message);
        QString got;
        // The refusal text is written through the pointer. The rows expect got to stay empty when
        // the text is accepted, and has_value must agree with that.
        const std::optional<double> v = th::readTypedNumber(text, &got);
        QCOMPARE(got, message);
        QCOMPARE(v.has_value(), message.isEmpty());
        if (v)
            QCOMPARE(*v, value);
    }

    void nextSerial_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("next");
        // The rows expect an odometer-style step from the right. Digits cycle 0 to 9, letters
        // cycle within their own case, and a carry moves left. For example, "A9" gives "B0", and
        // "Z9" wraps to "A0" without adding a character.
        QTest::newRow("digit") << QStringLiteral("A1") << QStringLiteral("A2");
        QTest::newRow("A9") << QStringLiteral("A9") << QStringLiteral("B0");
        QTest::newRow("Z9 wraps without growing") << QStringLiteral("Z9") << QStringLiteral("A0");
        QTest::newRow("99 wraps without growing") << QStringLiteral("99") << QStringLiteral("00");
        // Characters that are neither ASCII digits nor letters are skipped, both while carrying
        // ("A-9" gives "B-0") and when they come last ("A1-" gives "A2-").
        QTest::newRow("other character passed over") << QStringLiteral("A-9") << QStringLiteral("B-0");
        QTest::newRow("lower case") << QStringLiteral("zz") << QStringLiteral("aa");
        QTest::newRow("case kept") << QStringLiteral("Az") << QStringLiteral("Ba");
        // The carry is not confined to the last two digits: "SR25030799" gives "SR25030800".
        QTest::newRow("carry into the date") << QStringLiteral("SR25030799") << QStringLiteral("SR25030800");
        QTest::newRow("bill number") << QStringLiteral("CH25030709") << QStringLiteral("CH25030710");
        QTest::newRow("first of the day") << QStringLiteral("CH25030700") << QStringLiteral("CH25030701");
        QTest::newRow("Chinese passed over") << QStringLiteral("货9") << QStringLiteral("货0");
        QTest::newRow("trailing other character") << QStringLiteral("A1-") << QStringLiteral("A2-");
        QTest::newRow("empty stays empty") << QString() << QString();
    }
    void nextSerial()
    {
        QFETCH(QString, text);
        QFETCH(QString, next);
        QCOMPARE(th::nextSerial(text), next);
    }

    void zeroPadded_data()
    {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("text");
        // zeroPadded adds leading zeros up to the width but never truncates, so 123 at width 2
        // stays "123".
        QTest::newRow("padded") << qint64(7) << 2 << QStringLiteral("07");
        QTest::newRow("zero") << qint64(0) << 2 << QStringLiteral("00");
        QTest::newRow("wider than width") << qint64(123) << 2 << QStringLiteral("123");
        QTest::newRow("width one") << qint64(5) << 1 << QStringLiteral("5");
        QTest::newRow("exact") << qint64(42) << 2 << QStringLiteral("42");
    }
    void zeroPadded()
    {
        QFETCH(qint64, number);
        QFETCH(int, width);
        QFETCH(QString, text);
        QCOMPARE(th::zeroPadded(number, width), text);
    }

    void accountSetName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        for (const QChar c : QStringLiteral("/\\:*?\"<>|."))
            QTest::addRow("forbidden %c", c.toLatin1())
                << QStringLiteral("帐套") + c + QStringLiteral("1") << false;
        QTest::newRow("Chinese and digits") << QStringLiteral("鑫达五金2025") << true;
        QTest::newRow("spaces and dashes") << QStringLiteral("my set - 1") << true;
        QTest::newRow("quote") << QStringLiteral("O'Brien") << true;
        // isValidAccountSetName itself does not refuse an empty name.
        QTest::newRow("empty passes this check") << QString() << true;
    }
    void accountSetName()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(isValidAccountSetName(name), valid);
    }

    void billNumber_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("valid");
        // The rows accept any characters before the first digit. Once a digit has appeared,
        // including 0, any later character that is not a digit makes the number invalid. So
        // "CH-01" passes, while "CH25-01" and "CH0A1" fail.
        QTest::newRow("goods bill") << QStringLiteral("CH25030701") << true;
        QTest::newRow("money bill") << QStringLiteral("SR25030701") << true;
        QTest::newRow("digits only") << QStringLiteral("25030701") << true;
        QTest::newRow("letters only") << QStringLiteral("CH") << true;
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("letter inside digits") << QStringLiteral("CH2503A701") << false;
        QTest::newRow("zero counts as digit") << QStringLiteral("CH0A1") << false;
        QTest::newRow("money letter after digit") << QStringLiteral("SR06A1") << false;
        QTest::newRow("money letter after zero") << QStringLiteral("SR0A12") << false;
        QTest::newRow("dash after digit") << QStringLiteral("CH25-01") << false;
        QTest::newRow("trailing letter") << QStringLiteral("CH250307X") << false;
        QTest::newRow("dash before digits") << QStringLiteral("CH-01") << true;
    }
    void billNumber()
    {
        QFETCH(QString, number);
        QFETCH(bool, valid);
        QCOMPARE(isValidBillNumber(number), valid);
    }

    void amountInCapitals_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << caps(QStringLiteral("零元零角零分"));
        // Positions start at the highest digit and every lower one is written, zeros included. For
        // example, 100 gives 壹佰零拾零元零角零分 rather than a shortened form.
        QTest::newRow("hundred") << 100.0 << caps(QStringLiteral("壹佰零拾零元零角零分"));
        QTest::newRow("1234.5") << 1234.5 << caps(QStringLiteral("壹仟贰佰叁拾肆元伍角零分"));
        QTest::newRow("two decimals") << 12.34 << caps(QStringLiteral("壹拾贰元叁角肆分"));
        QTest::newRow("fen only") << 0.05 << caps(QStringLiteral("零元零角伍分"));
        // The amount is rounded to fen first: 3.456 becomes 3.46.
        QTest::newRow("rounded to fen") << 3.456 << caps(QStringLiteral("叁元肆角陆分"));
        // 0.125 ties at the fen, and the even 2 is kept, giving 壹角贰分.
        QTest::newRow("half to even fen") << 0.125 << caps(QStringLiteral("零元壹角贰分"));
        QTest::newRow("nine digits") << 9876543.21
                                     << caps(QStringLiteral("玖佰捌拾柒万陆仟伍佰肆拾叁元贰角壹分"));
        // 1234567.835 ties with an odd 3 in the fen place and goes up to 捌角肆分.
        QTest::newRow("half cent decided on the text")
            << 1234567.835 << caps(QStringLiteral("壹佰贰拾叁万肆仟伍佰陆拾柒元捌角肆分"));
        QTest::newRow("ten million loses its 1")
            << 10000000.0 << caps(QStringLiteral("零佰零拾零万零仟零佰零拾零元零角零分"));
    }
    void amountInCapitals()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        // The th:: qualifier avoids the slot of the same name.
        QCOMPARE(th::amountInCapitals(amount), text);
    }

    void passwordHashes()
    {
        // Hashing the empty password gives the empty string, which isEmpty treats as no password
        // set. A non-empty password is stored as an Argon2id encoded string that does not contain
        // the password itself.
        QCOMPARE(passwords::hash(QString()), QString());
        QVERIFY(passwords::isEmpty(passwords::hash(QString())));
        const QString stored = passwords::hash(QStringLiteral("Kai门'8"));
        QVERIFY(stored.startsWith(QLatin1String("$argon2id$")));
        QVERIFY(!stored.contains(QStringLiteral("Kai门'8")));
        QVERIFY(!passwords::isEmpty(stored));
        QVERIFY(passwords::verify(stored, QStringLiteral("Kai门'8")));
        // Verification is case-sensitive: the same password with a lower-case k is refused, and so
        // is the empty text.
        QVERIFY(!passwords::verify(stored, QStringLiteral("kai门'8")));
        QVERIFY(!passwords::verify(stored, QString()));
        // Salted: the same password never gives the same text twice.
        QVERIFY(passwords::hash(QStringLiteral("Kai门'8")) != stored);
        // The empty store matches only the empty text.
        QVERIFY(passwords::verify(QString(), QString()));
        QVERIFY(!passwords::verify(QString(), QStringLiteral("x")));
        // A plain text where a hash belongs never matches.
        QVERIFY(!passwords::verify(QStringLiteral("secret"), QStringLiteral("secret")));
    }

    void editPasswordNotAskedWhenEmpty()
    {
        // The fresh template copy starts without an edit password, so the state is NotRequired and
        // isSet is false.
        QTemporaryDir dir;
        Database db(QStringLiteral("edit-empty"));
        QVERIFY(templatecopy::open(dir, db).ok);
        QCOMPARE(editpassword::state(db), editpassword::State::NotRequired);
        QVERIFY(!editpassword::isSet(db));
    }

    void editPasswordCheck_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: allowed
        QTest::newRow("exact") << QStringLiteral("Shop'88店") << QString();
        // Only the exact text is accepted. A change of case, an empty entry or a trailing space
        // each gives kMsgWrong.
        QTest::newRow("letter case differs") << QStringLiteral("shop'88店") << editpassword::kMsgWrong;
        QTest::newRow("empty") << QString() << editpassword::kMsgWrong;
        QTest::newRow("trailing space") << QStringLiteral("Shop'88店 ") << editpassword::kMsgWrong;
    }
    void editPasswordCheck()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QTemporaryDir dir;
        Database db(QStringLiteral("edit-check"));
        QVERIFY(templatecopy::open(dir, db).ok);
        // set stores the password in the PowerEdit row with PowerEditIndex 1. The query reads that
        // row back to confirm it holds a hash and not the plain text.
        QVERIFY(editpassword::set(db, QStringLiteral("Shop'88店")).ok);
        Query q(db);
        const QString stored =
            q.scalar(QStringLiteral("SELECT PowerEditKey FROM PowerEdit WHERE PowerEditIndex = 1"))
                .toString();
        QVERIFY(!stored.contains(QStringLiteral("Shop")));
        QCOMPARE(editpassword::state(db), editpassword::State::Required);
        const Outcome o = editpassword::check(db, typed);
        // ok must be true exactly when the row expects no message, and the message must match as
        // well.
        QCOMPARE(o.ok, message.isEmpty());
        QCOMPARE(o.message, message);
    }

    void editPasswordCleared()
    {
        QTemporaryDir dir;
        Database db(QStringLiteral("edit-clear"));
        QVERIFY(templatecopy::open(dir, db).ok);
        QVERIFY(editpassword::set(db, QStringLiteral("abc")).ok);
        QVERIFY(editpassword::isSet(db));
        // Setting an empty password clears it, so the state falls back to NotRequired.
        QVERIFY(editpassword::set(db, QString()).ok);
        QCOMPARE(editpassword::state(db), editpassword::State::NotRequired);
    }

    void editPasswordRowDeleted()
    {
        QTemporaryDir dir;
        Database db(QStringLiteral("edit-deleted"));
        QVERIFY(templatecopy::open(dir, db).ok);
        QVERIFY(editpassword::set(db, QStringLiteral("abc")).ok);
        Query q(db);
        // The count of 1 confirms that the single PowerEdit row existed before it was removed.
        QCOMPARE(q.exec(QStringLiteral("DELETE FROM PowerEdit")), 1);
        // Still asked for, and then refused with the row's own message.
        QCOMPARE(editpassword::state(db), editpassword::State::Required);
        // With the row gone, the correct password is still refused, and the message is kMsgDeleted
        // rather than kMsgWrong.
        const Outcome o = editpassword::check(db, QStringLiteral("abc"));
        QVERIFY(!o.ok);
        QCOMPARE(o.message, editpassword::kMsgDeleted);
    }

    void editPasswordTableMissing()
    {
        QTemporaryDir dir;
        Database db(QStringLiteral("edit-missing"));
        QVERIFY(templatecopy::open(dir, db).ok);
        Query q(db);
        // Once the table is dropped, the state is Failed rather than NotRequired.
        QVERIFY(q.exec(QStringLiteral("DROP TABLE PowerEdit")) >= 0);
        QCOMPARE(editpassword::state(db), editpassword::State::Failed);
        // check refuses even the right password and reports kMsgOpenFailed.
        const Outcome o = editpassword::check(db, QStringLiteral("abc"));
        QVERIFY(!o.ok);
        QCOMPARE(o.message, kMsgOpenFailed);
    }
};

// QTEST_GUILESS_MAIN supplies main with a QCoreApplication and runs every private slot. The moc
// include that follows is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCommon)
#include "tst_common.moc"
