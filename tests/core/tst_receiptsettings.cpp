// The receipt options kept in the set: what is accepted, what is refused with
// which words, and the journal entry of a change (none when nothing changed).
#include "core/db/query.h"
#include "core/reports/receiptsettings.h"
#include "core/support/cardsfixture.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using namespace th;
using th::test::BookFixture;

namespace {

// This is the journal entry of the first save: each changed option paired with its old and its new
// value. The test compares it after a round trip through QJsonDocument, so spacing and key order
// in the stored text do not matter.
const QByteArray kFirstChange =
    R"({"小票二维码":["","https://pay.example/s?id=7"],"小票图片":["","logo.png"]})";

int journalEntries(Database &db)
{
    Query q(db);
    return q.scalar(QStringLiteral("SELECT count(*) FROM History")).toInt();
}

// Reads the journal newest first by HistorySeq, so the first row is the latest change.
QString lastChanges(Database &db)
{
    Query q(db);
    return q.scalar(QStringLiteral("SELECT HistoryChanges FROM History ORDER BY HistorySeq DESC")).toString();
}

} // namespace

class TestReceiptSettings : public QObject {
    Q_OBJECT
private slots:
    void savedJournalledAndReadBack();
    void refusals_data();
    void refusals();
    void picturePathStaysInRes_data();
    void picturePathStaysInRes();
};

// A fresh set has neither option. The typed code text has leading and trailing spaces, which are
// stored trimmed. Each save that changes something adds exactly one journal entry.
void TestReceiptSettings::savedJournalledAndReadBack()
{
    BookFixture f;
    QVERIFY(f.ok());
    receipt::Options o;
    QVERIFY(receipt::load(f.db(), o).ok);
    QCOMPARE(o.qr, QString());
    QCOMPARE(o.picture, QString());

    const int before = journalEntries(f.db());
    const receipt::Options typed{QStringLiteral("  https://pay.example/s?id=7 "), QStringLiteral("logo.png")};
    QVERIFY(receipt::save(f.db(), typed).ok);
    QCOMPARE(journalEntries(f.db()), before + 1);
    QCOMPARE(QJsonDocument::fromJson(lastChanges(f.db()).toUtf8()).toJson(QJsonDocument::Compact),
             kFirstChange);
    QVERIFY(receipt::load(f.db(), o).ok);
    QCOMPARE(o.qr, QStringLiteral("https://pay.example/s?id=7"));
    QCOMPARE(o.picture, QStringLiteral("logo.png"));

    // Saving the same again writes nothing and records nothing.
    QVERIFY(receipt::save(f.db(), o).ok);
    QCOMPARE(journalEntries(f.db()), before + 1);

    // Clearing both leaves no value behind.
    QVERIFY(receipt::save(f.db(), receipt::Options{}).ok);
    QCOMPARE(journalEntries(f.db()), before + 2);
    QVERIFY(receipt::load(f.db(), o).ok);
    QCOMPARE(o.qr, QString());
    QCOMPARE(o.picture, QString());
}

void TestReceiptSettings::refusals_data()
{
    QTest::addColumn<QString>("qr");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("message");
    const QString tooDense = QStringLiteral("小票二维码的内容太长（最多 150 个字符），小票上印出来会扫不出");
    const QString notAPicture = QStringLiteral("小票图片应是程序 Res 文件夹中的图片文件（png、jpg、bmp）");
    // 150 characters is the limit and is accepted; one more is refused.
    QTest::newRow("150 characters") << QString(150, QLatin1Char('a')) << QString() << QString();
    QTest::newRow("151 characters") << QString(151, QLatin1Char('a')) << QString() << tooDense;
    // Suffixes match regardless of case. The name must be a bare file name with a picture suffix,
    // so a folder part, a parent step, an absolute path or a backslash is refused.
    QTest::newRow("upper-case suffix") << QString() << QStringLiteral("LOGO.JPG") << QString();
    QTest::newRow("path upwards") << QString() << QStringLiteral("../TallyShare.png") << notAPicture;
    QTest::newRow("folder in the name") << QString() << QStringLiteral("Res/logo.png") << notAPicture;
    QTest::newRow("absolute path") << QString() << QStringLiteral("/etc/logo.png") << notAPicture;
    QTest::newRow("backslash") << QString() << QStringLiteral("..\\logo.png") << notAPicture;
    QTest::newRow("not a picture") << QString() << QStringLiteral("TallyHouse.ini") << notAPicture;
}

// On a fresh set an accepted save is a change from empty, so it adds one entry. A refused save
// adds none, and the picture stays empty.
void TestReceiptSettings::refusals()
{
    QFETCH(QString, qr);
    QFETCH(QString, picture);
    QFETCH(QString, message);
    BookFixture f;
    QVERIFY(f.ok());
    const int before = journalEntries(f.db());
    const Outcome o = receipt::save(f.db(), receipt::Options{qr, picture});
    QCOMPARE(o.message, message);
    QCOMPARE(o.ok, message.isEmpty());
    // A refused value leaves the set as it was.
    QCOMPARE(journalEntries(f.db()), before + (o.ok ? 1 : 0));
    receipt::Options back;
    QVERIFY(receipt::load(f.db(), back).ok);
    QCOMPARE(back.picture, o.ok ? picture : QString());
}

void TestReceiptSettings::picturePathStaysInRes_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("path");
    QTest::newRow("present") << QStringLiteral("logo.png") << QStringLiteral("Res/logo.png");
    QTest::newRow("gone") << QStringLiteral("gone.png") << QString();
    QTest::newRow("none chosen") << QString() << QString();
    QTest::newRow("beside Res") << QStringLiteral("../outside.png") << QString();
    QTest::newRow("hidden file") << QStringLiteral(".png") << QString();
}

// Creates Res/logo.png, outside.png beside Res, a hidden Res/.png and Res/notes.txt. picturePath
// gives a path only for a picture that exists inside Res. pictureFiles lists logo.png alone,
// leaving out the hidden file and the text file.
void TestReceiptSettings::picturePathStaysInRes()
{
    QFETCH(QString, picture);
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("Res")));
    for (const QString &name : {QStringLiteral("Res/logo.png"), QStringLiteral("outside.png"),
                                QStringLiteral("Res/.png"), QStringLiteral("Res/notes.txt")}) {
        QFile f(folder.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QTEST(receipt::picturePath(folder.path(), picture), "path");
    QCOMPARE(receipt::pictureFiles(folder.path()), QStringList{QStringLiteral("logo.png")});
}

QTEST_GUILESS_MAIN(TestReceiptSettings)
#include "tst_receiptsettings.moc"
