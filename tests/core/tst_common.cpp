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

class TestCommon : public QObject {
    Q_OBJECT

private slots:
    void typedNumberChecks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("digits");
        QTest::addColumn<bool>("decimal");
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
        QTest::newRow("empty reads 0") << QString() << true << 0.0;
        QTest::newRow("whole") << QStringLiteral("12") << true << 12.0;
        QTest::newRow("decimal") << QStringLiteral("2.5") << true << 2.5;
        QTest::newRow("trailing point") << QStringLiteral("3.") << true << 3.0;
        QTest::newRow("leading point") << QStringLiteral(".5") << true << 0.5;
        QTest::newRow("four decimals") << QStringLiteral("0.0001") << true << 0.0001;
        QTest::newRow("leading zeros") << QStringLiteral("007") << true << 7.0;
        QTest::newRow("minus reads 0") << QStringLiteral("-4") << true << 0.0;
        QTest::newRow("unit reads 0") << QStringLiteral("3个") << true << 0.0;
        QTest::newRow("comma reads 0") << QStringLiteral("1,000") << true << 0.0;
        QTest::newRow("two points refused") << QStringLiteral("3.3.3") << false << 0.0;
        QTest::newRow("point alone refused") << QStringLiteral(".") << false << 0.0;
        QTest::newRow("two points alone refused") << QStringLiteral("..") << false << 0.0;
        QTest::newRow("too big to hold") << QString(400, QLatin1Char('9')) << false << 0.0;
    }
    void parseAmount()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        const std::optional<double> v = th::parseAmount(text);
        QCOMPARE(v.has_value(), isNumber);
        if (isNumber)
            QCOMPARE(*v, value);
        else
            QVERIFY(notANumberMessage(text).contains(text));
    }

    void amountText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("one third") << 1.0 / 3.0 << QStringLiteral("0.3333");
        QTest::newRow("two thirds") << 2.0 / 3.0 << QStringLiteral("0.6667");
        QTest::newRow("trailing zero dropped") << 12.50 << QStringLiteral("12.5");
        QTest::newRow("whole without point") << 3.0 << QStringLiteral("3");
        QTest::newRow("negative") << -4.0 << QStringLiteral("-4");
        QTest::newRow("below the 4th decimal") << 0.00004 << QStringLiteral("0");
        QTest::newRow("no negative zero") << -0.00004 << QStringLiteral("0");
        QTest::newRow("half goes down to even") << 0.00025 << QStringLiteral("0.0002");
        QTest::newRow("half goes up to even") << 0.00035 << QStringLiteral("0.0004");
        QTest::newRow("negative half to even") << -0.00025 << QStringLiteral("-0.0002");
        QTest::newRow("sum noise removed") << 0.1 + 0.2 << QStringLiteral("0.3");
        QTest::newRow("no thousands separator") << 1234567.891 << QStringLiteral("1234567.891");
        QTest::newRow("fifteen digits") << 123456789012.345 << QStringLiteral("123456789012.345");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0");
    }
    void amountText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(th::amountText(value), text);
    }

    void nextSerial_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("next");
        QTest::newRow("digit") << QStringLiteral("A1") << QStringLiteral("A2");
        QTest::newRow("A9") << QStringLiteral("A9") << QStringLiteral("B0");
        QTest::newRow("Z9 wraps without growing") << QStringLiteral("Z9") << QStringLiteral("A0");
        QTest::newRow("99 wraps without growing") << QStringLiteral("99") << QStringLiteral("00");
        QTest::newRow("other character passed over") << QStringLiteral("A-9") << QStringLiteral("B-0");
        QTest::newRow("lower case") << QStringLiteral("zz") << QStringLiteral("aa");
        QTest::newRow("case kept") << QStringLiteral("Az") << QStringLiteral("Ba");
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
        QTest::newRow("hundred") << 100.0 << caps(QStringLiteral("壹佰零拾零元零角零分"));
        QTest::newRow("1234.5") << 1234.5 << caps(QStringLiteral("壹仟贰佰叁拾肆元伍角零分"));
        QTest::newRow("two decimals") << 12.34 << caps(QStringLiteral("壹拾贰元叁角肆分"));
        QTest::newRow("fen only") << 0.05 << caps(QStringLiteral("零元零角伍分"));
        QTest::newRow("rounded to fen") << 3.456 << caps(QStringLiteral("叁元肆角陆分"));
        QTest::newRow("half to even fen") << 0.125 << caps(QStringLiteral("零元壹角贰分"));
        QTest::newRow("nine digits") << 9876543.21
                                     << caps(QStringLiteral("玖佰捌拾柒万陆仟伍佰肆拾叁元贰角壹分"));
        QTest::newRow("ten million loses its 1")
            << 10000000.0 << caps(QStringLiteral("零佰零拾零万零仟零佰零拾零元零角零分"));
    }
    void amountInCapitals()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(th::amountInCapitals(amount), text);
    }

    void passwordHashes()
    {
        QCOMPARE(passwords::hash(QString()), QString());
        QVERIFY(passwords::isEmpty(passwords::hash(QString())));
        const QString stored = passwords::hash(QStringLiteral("Kai门'8"));
        QVERIFY(stored.startsWith(QLatin1String("$argon2id$")));
        QVERIFY(!stored.contains(QStringLiteral("Kai门'8")));
        QVERIFY(!passwords::isEmpty(stored));
        QVERIFY(passwords::verify(stored, QStringLiteral("Kai门'8")));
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
        QVERIFY(editpassword::set(db, QStringLiteral("Shop'88店")).ok);
        Query q(db);
        const QString stored =
            q.scalar(QStringLiteral("SELECT PowerEditKey FROM PowerEdit WHERE PowerEditIndex = 1"))
                .toString();
        QVERIFY(!stored.contains(QStringLiteral("Shop")));
        QCOMPARE(editpassword::state(db), editpassword::State::Required);
        const Outcome o = editpassword::check(db, typed);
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
        QCOMPARE(q.exec(QStringLiteral("DELETE FROM PowerEdit")), 1);
        // Still asked for, and then refused with the row's own message.
        QCOMPARE(editpassword::state(db), editpassword::State::Required);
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
        QVERIFY(q.exec(QStringLiteral("DROP TABLE PowerEdit")) >= 0);
        QCOMPARE(editpassword::state(db), editpassword::State::Failed);
        const Outcome o = editpassword::check(db, QStringLiteral("abc"));
        QVERIFY(!o.ok);
        QCOMPARE(o.message, kMsgOpenFailed);
    }
};

QTEST_GUILESS_MAIN(TestCommon)
#include "tst_common.moc"
