// Printing through the system's print service: a bill and a multi-page report
// sent from the preview's "打印" button to the default CUPS queue (a virtual PDF
// printer set up by the test command) come out with the right page count, page
// size and pages that look like the preview's own.
#include "core/db/query.h"
#include "report/billprint.h"
#include "report/reportengine.h"
#include "report/reportlayout.h"
#include "report/reportrender.h"
#include "report/tformpreview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <QtTest>

using namespace th;

namespace {

const QString kStage = QStringLiteral(TH_STAGE_DIR);

QString run(const QString &program, const QStringList &args, int *code = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    if (code)
        *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Where cups-pdf writes its files: the "Out" setting, by default ~/PDF.
QStringList outputFolders()
{
    QStringList out;
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    if (conf.open(QIODevice::ReadOnly)) {
        for (const QByteArray &raw : conf.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.startsWith(QLatin1String("Out "))) {
                QString dir = line.mid(4).trimmed();
                dir.replace(QLatin1String("${HOME}"), QDir::homePath());
                dir.replace(QLatin1String("${USER}"), qEnvironmentVariable("USER", QStringLiteral("root")));
                out << dir;
            }
        }
    }
    out << QDir::home().filePath(QStringLiteral("PDF")) << QStringLiteral("/var/spool/cups-pdf/ANONYMOUS");
    out.removeDuplicates();
    return out;
}

QString pdfInfoText(const QString &pdf)
{
    return run(QStringLiteral("pdfinfo"), {pdf});
}

// The PDF that cups-pdf made for the job whose title holds `token`: its file
// name holds the title, shortened when long, and its Title entry holds all of
// it. Jobs run on their own time, so wait for it.
QString waitForOutput(const QString &token, const QDateTime &since, int seconds = 90)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000) {
        for (const QString &folder : outputFolders()) {
            const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files);
            for (const QFileInfo &f : files) {
                if (f.lastModified() < since.addSecs(-2))
                    continue;
                // Written whole: a second look finds the same size and a PDF trailer.
                const qint64 size = f.size();
                QTest::qWait(300);
                QFile file(f.absoluteFilePath());
                if (size == 0 || QFileInfo(f.absoluteFilePath()).size() != size ||
                    !file.open(QIODevice::ReadOnly))
                    continue;
                file.seek(std::max<qint64>(0, size - 64));
                if (!file.readAll().contains("%%EOF"))
                    continue;
                if (f.fileName().contains(token) || pdfInfoText(f.absoluteFilePath()).contains(token))
                    return f.absoluteFilePath();
            }
        }
        QTest::qWait(250);
    }
    return {};
}

struct PdfInfo {
    int pages = 0;
    QSizeF size; // points, first page
};

PdfInfo pdfInfo(const QString &pdf)
{
    PdfInfo info;
    const QString text = pdfInfoText(pdf);
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const QRegularExpression size(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                  QRegularExpression::MultilineOption);
    if (const auto m = pages.match(text); m.hasMatch())
        info.pages = m.captured(1).toInt();
    if (const auto m = size.match(text); m.hasMatch())
        info.size = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    return info;
}

// Page `page` (1-based) of a PDF as a grey picture at a coarse resolution.
QImage pagePicture(const QString &pdf, int page, const QString &folder)
{
    const QString stem = QDir(folder).filePath(QUuid::createUuid().toString(QUuid::Id128));
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-gray"), QStringLiteral("-f"),
         QString::number(page), QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"),
         QStringLiteral("-png"), pdf, stem});
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
}

// Share of dark pixels: an empty page has none.
double ink(const QImage &img)
{
    qint64 dark = 0;
    for (int y = 0; y < img.height(); ++y) {
        const uchar *row = img.constScanLine(y);
        for (int x = 0; x < img.width(); ++x)
            dark += row[x] < 128;
    }
    return img.isNull() ? 0 : double(dark) / (img.width() * img.height());
}

// How alike two pictures of the same page are: the correlation (-1 to 1) of
// their ink over a coarse grid, so that a little drift of the glyphs or a
// rounded page size does not count, but another layout, a blank or a shifted
// page does.
double likeness(const QImage &a, const QImage &b)
{
    if (a.isNull() || b.isNull())
        return -1;
    const QSize grid = a.size().scaled(QSize(60, 60), Qt::KeepAspectRatio);
    const QImage sa = a.scaled(grid, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage sb = b.scaled(grid, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double sumA = 0, sumB = 0, sumAA = 0, sumBB = 0, sumAB = 0;
    const int n = grid.width() * grid.height();
    for (int y = 0; y < grid.height(); ++y) {
        const uchar *ra = sa.constScanLine(y);
        const uchar *rb = sb.constScanLine(y);
        for (int x = 0; x < grid.width(); ++x) {
            const double va = 255 - ra[x], vb = 255 - rb[x];
            sumA += va;
            sumB += vb;
            sumAA += va * va;
            sumBB += vb * vb;
            sumAB += va * vb;
        }
    }
    const double cov = sumAB - sumA * sumB / n;
    const double var = std::sqrt((sumAA - sumA * sumA / n) * (sumBB - sumB * sumB / n));
    return var > 0 ? cov / var : -1;
}

// Clicks "打印" on the preview as soon as it shows, accepts the print dialog
// that follows, then closes the preview. Keeps the preview's document as the
// reference (written as PDF by the engine itself).
class PrintDriver : public QObject {
public:
    PrintDriver(const QString &title, const QString &referencePdf) : m_title(title), m_reference(referencePdf)
    {
        connect(&m_timer, &QTimer::timeout, this, &PrintDriver::step);
        m_timer.start(100);
    }
    bool printed = false;
    bool dialogSeen = false;
    int pages = 0;

private:
    void step()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<QPrintDialog *>(modal)) {
            dialogSeen = true;
            // The dialog offers the default printer; print to it.
            dialog->accept();
            printed = true;
            return;
        }
        auto *preview = qobject_cast<report::TFormPreview *>(modal);
        if (!preview)
            return;
        if (!m_clicked) {
            // One title to find the job's file by, plain letters for any file name.
            report::Document &doc = const_cast<report::Document &>(preview->document());
            doc.title = m_title;
            pages = int(doc.pages.size());
            report::writePdf(doc, m_reference);
            // Clicked from the event loop: a timer does not fire again while its
            // own handler still runs, and the print dialog runs inside the click.
            QMetaObject::invokeMethod(preview->findChild<QPushButton *>(QStringLiteral("printButton")),
                                      "click", Qt::QueuedConnection);
            m_clicked = true;
        } else if (printed) {
            preview->reject();
            m_timer.stop();
        }
    }

    QTimer m_timer;
    bool m_clicked = false;
    QString m_title;
    QString m_reference;
};

} // namespace

class TestPrinting : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    Database *m_db = nullptr;

    // Sends `job` (or the bill) through the preview to the printer and checks
    // what the print service made of it against the engine's own PDF.
    void printAndCompare(const std::function<Outcome()> &preview, int minPages);

private slots:
    void initTestCase();
    void cleanupTestCase();
    void billFromPreview();
    void multiPageReportFromPreview();
    void commandLinePrintsToDefaultPrinter();
};

void TestPrinting::initTestCase()
{
    // The test command sets up a CUPS queue as the default printer; without one
    // printing is untested, which is a failure, not a skip.
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    QVERIFY2(!printer.isNull(), "no default printer: scripts/test.sh starts CUPS with a cups-pdf queue");
    QVERIFY2(printer.makeAndModel().contains(QLatin1String("PDF"), Qt::CaseInsensitive) ||
                 printer.printerName().contains(QLatin1String("PDF"), Qt::CaseInsensitive),
             qPrintable(QStringLiteral("the default printer is not the virtual PDF printer: ") +
                        printer.printerName()));
    const QString path = m_dir.filePath(QStringLiteral("demo.ddb"));
    QVERIFY(QFile::copy(kStage + QStringLiteral("/DataBase/软件演示帐套.ddb"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    m_db = new Database(QStringLiteral("printing-test"));
    QVERIFY(m_db->open(path).ok);
}

void TestPrinting::cleanupTestCase()
{
    delete m_db;
}

void TestPrinting::printAndCompare(const std::function<Outcome()> &preview, int minPages)
{
    const QString title = QStringLiteral("tallyhouse-test-") + QUuid::createUuid().toString(QUuid::Id128);
    const QString reference = m_dir.filePath(title + QStringLiteral("-reference.pdf"));
    const QDateTime start = QDateTime::currentDateTime();
    PrintDriver driver(title, reference);
    const Outcome o = preview();
    QVERIFY2(o.ok, qPrintable(o.message));
    QVERIFY(driver.dialogSeen);
    QVERIFY(driver.pages >= minPages);

    const QString printed = waitForOutput(title, start);
    QVERIFY2(!printed.isEmpty(), qPrintable(QStringLiteral("no PDF from the print queue in ") +
                                            outputFolders().join(QStringLiteral(", "))));
    const PdfInfo want = pdfInfo(reference);
    const PdfInfo got = pdfInfo(printed);
    QCOMPARE(want.pages, driver.pages);
    QCOMPARE(got.pages, want.pages);
    // Same paper, up to rounding (points; 2 pt is less than a millimetre). A
    // page wider than high may come back turned: the print service feeds
    // paper upright and turns the content, as a real printer does.
    const bool turned = std::abs(got.size.width() - want.size.height()) < 2 &&
                        std::abs(got.size.height() - want.size.width()) < 2;
    const bool same = std::abs(got.size.width() - want.size.width()) < 2 &&
                      std::abs(got.size.height() - want.size.height()) < 2;
    QVERIFY2(same || (turned && want.size.width() > want.size.height()),
             qPrintable(QStringLiteral("printed %1 x %2 pt, expected %3 x %4 pt")
                            .arg(got.size.width())
                            .arg(got.size.height())
                            .arg(want.size.width())
                            .arg(want.size.height())));
    // The text cannot be read back from what Ghostscript made: compare pictures
    // of the first and the last page instead.
    for (int page : {1, got.pages}) {
        const QImage a = pagePicture(reference, page, m_dir.path());
        QImage b = pagePicture(printed, page, m_dir.path());
        QVERIFY(ink(a) > 0.005);
        QVERIFY2(ink(b) > 0.005, "the printed page is empty");
        double like = likeness(a, b);
        if (turned) // either way round
            like = std::max(likeness(a, b.transformed(QTransform().rotate(90))),
                            likeness(a, b.transformed(QTransform().rotate(-90))));
        // A page of another layout, or this one moved by a few millimetres, scores well below.
        QVERIFY2(like > 0.8,
                 qPrintable(QStringLiteral("page %1 looks unlike the preview (%2)").arg(page).arg(like)));
        if (!qEnvironmentVariableIsEmpty("TH_PRINT_KEEP")) {
            a.save(QDir::temp().filePath(QStringLiteral("print-reference-%1.png").arg(page)));
            b.save(QDir::temp().filePath(QStringLiteral("print-printed-%1.png").arg(page)));
        }
    }
    if (qEnvironmentVariableIsEmpty("TH_PRINT_KEEP"))
        QFile::remove(printed);
}

void TestPrinting::billFromPreview()
{
    Query q(*m_db);
    const qint64 bill =
        q.scalar(QStringLiteral("SELECT max(BillIndex) FROM Bill WHERE BillKind = ? AND BillIndex > 1"),
                 {QStringLiteral("采购进货单")})
            .toLongLong();
    QVERIFY(bill > 1);
    printAndCompare([&] { return report::printGoodsBill(*m_db, kStage, bill, report::Output::Preview); }, 1);
}

void TestPrinting::multiPageReportFromPreview()
{
    report::Job job;
    job.templatePath = kStage + QStringLiteral("/Frf/ProductList.frf");
    job.title = QStringLiteral("货品库存清单");
    RowSet rows;
    rows.columns = {QStringLiteral("ProductSerial"),  QStringLiteral("ProductName"),
                    QStringLiteral("ProductType"),    QStringLiteral("ProductUnit"),
                    QStringLiteral("ProductPriceIn"), QStringLiteral("ProductPriceOut"),
                    QStringLiteral("ProductCount"),   QStringLiteral("ProductSum")};
    for (int i = 1; i <= 120; ++i)
        rows.rows << QVariantList{QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')),
                                  QStringLiteral("测试货品%1").arg(i),
                                  QStringLiteral("型号%1").arg(i),
                                  QStringLiteral("个"),
                                  i * 1.5,
                                  i * 2.0,
                                  i,
                                  i * i * 1.5};
    job.dataSets << report::DataSet{QStringLiteral("ProductList"), rows};
    job.variables.insert(QStringLiteral("Date"), QDate(2026, 12, 3));
    printAndCompare([&] { return report::run(job, report::Output::Preview); }, 3);
}

// "--print" in place of "--pdf <file>" sends the bill to the default printer.
void TestPrinting::commandLinePrintsToDefaultPrinter()
{
    Query q(*m_db);
    const qint64 bill =
        q.scalar(QStringLiteral("SELECT min(BillIndex) FROM Bill WHERE BillKind = ? AND BillIndex > 1"),
                 {QStringLiteral("销售出货单")})
            .toLongLong();
    QVERIFY(bill > 1);
    // A number no other run prints, to find this job's file by.
    const QString serial = QStringLiteral("CH") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    QCOMPARE(q.exec(QStringLiteral("UPDATE Bill SET BillSerial = ? WHERE BillIndex = ?"), {serial, bill}), 1);

    const QDateTime start = QDateTime::currentDateTime();
    QProcess p;
    p.start(kStage + QStringLiteral("/tallyhouse"),
            {QStringLiteral("--print-bill"), m_db->path(), QString::number(bill), QStringLiteral("--print")});
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    const QString printed = waitForOutput(serial, start);
    QVERIFY2(!printed.isEmpty(), "no PDF from the print queue");
    QCOMPARE(pdfInfo(printed).pages, 1);
    QVERIFY(ink(pagePicture(printed, 1, m_dir.path())) > 0.005);
    QFile::remove(printed);

    // Both destinations at once, or none, is a usage error.
    p.start(kStage + QStringLiteral("/tallyhouse"),
            {QStringLiteral("--print-bill"), m_db->path(), QString::number(bill), QStringLiteral("--print"),
             QStringLiteral("--pdf"), m_dir.filePath(QStringLiteral("x.pdf"))});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 2);
}

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
