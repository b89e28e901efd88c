// The partner reports as a user reaches them: "统计报表" and the partner lists
// from the card pages (period window, reversed periods, the page's order and the
// partner search), and the statement and bill detail laid out through their templates.
#include "core/db/query.h"
#include "core/statements/statements.h"
#include "ui/cards/cardpage.h"
#include "ui/partners/tformcustomer.h"
#include "ui/shared/footergrid.h"
#include "ui/statements/statementactions.h"
#include "ui/statements/tformageing.h"
#include "ui/support/cardsuifixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace th;
using th::cardstest::UiBook;

namespace {

// Looks up a descendant widget by object name; the tests dereference the result at once, so each
// name used must match a child the page or window really creates.
template <typename T> T *child(QWidget &w, const char *name)
{
    return w.findChild<T *>(QString::fromLatin1(name));
}

// Answers the next period window with the given dates (or cancels it when
// `start` is invalid).
void answerPeriod(const QDate &start, const QDate &end)
{
    // The click that opens the period window blocks in that window's own event loop, so the answer
    // must be armed before the click; the timer keeps firing inside that loop every 10 ms until
    // the date window is the active modal widget.
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, start, end] {
        QWidget *w = QApplication::activeModalWidget();
        // Any other modal widget, or none, is skipped, and the timer keeps polling.
        if (!w || w->objectName() != QStringLiteral("TFormDateChose"))
            return;
        // Stopped and scheduled for deletion before acting, so one armed answer is used by exactly
        // one period window and a later window is left for the next call.
        timer->stop();
        timer->deleteLater();
        auto *dialog = qobject_cast<QDialog *>(w);
        // An invalid start date stands for the user cancelling: reject() closes the window without
        // a chosen period.
        if (!start.isValid()) {
            dialog->reject();
            return;
        }
        // The end date is set after the start; a later line in summaryFromCardPage passes an end
        // before the start on purpose.
        w->findChild<QDateEdit *>(QStringLiteral("DateStart"))->setDate(start);
        w->findChild<QDateEdit *>(QStringLiteral("DateEnd"))->setDate(end);
        w->findChild<QPushButton *>(QStringLiteral("ButtonOK"))->click();
    });
    timer->start(10);
}

// While an instance lives, report previews are routed into `shown` instead of being displayed, so
// a test can count them and read their text.
struct Previews {
    Previews()
    {
        // The lambda keeps the `this` pointer, so the object must stay where it was constructed
        // while the interceptor is set.
        report::setPreviewInterceptor([this](const report::PreviewedReport &r) { shown << r; });
    }
    // Resetting to an empty interceptor keeps the lambda from reaching this object once it is
    // destroyed.
    ~Previews() { report::setPreviewInterceptor({}); }
    QList<report::PreviewedReport> shown;
};

// Two customers and a supplier; sales and a receipt in March.
void fill(UiBook &b)
{
    b.copyAssets();
    // The opening debt of 100 feeds both the summary figures and the ageing test, where it is paid
    // off first.
    b.insert(QStringLiteral("Customer"), {{"CustomerName", QStringLiteral("杭州百货")},
                                          {"CustomerType", 1},
                                          {"CustomerOwe", 100.0},
                                          {"CustomerRegion", QStringLiteral("杭州")},
                                          {"CustomerContact", QStringLiteral("王经理")}});
    b.insert(QStringLiteral("Customer"), {{"CustomerName", QStringLiteral("宁波商行")},
                                          {"CustomerType", 1},
                                          {"CustomerRegion", QStringLiteral("宁波")}});
    // Partner type 0 makes this the supplier; the two customers above have type 1, the value
    // `partnerType` is set to in the customer tests.
    b.partner(QStringLiteral("温州电器厂"), 0);
    b.product(QStringLiteral("A01"), QStringLiteral("台灯"));
    // The last two arguments are the quantity and the amount, so the first customer sells 300,
    // returns 50 and, below, pays 100.
    b.bill(QStringLiteral("销售出货单"), QDate(2026, 3, 2), QStringLiteral("杭州百货"), QStringLiteral("A01"),
           3, 300);
    b.bill(QStringLiteral("销售退货单"), QDate(2026, 3, 9), QStringLiteral("杭州百货"), QStringLiteral("A01"),
           1, 50);
    b.bill(QStringLiteral("销售出货单"), QDate(2026, 3, 5), QStringLiteral("宁波商行"), QStringLiteral("A01"),
           2, 80);
    // The receipt names its partner in MoneyUser; its serial SK01 is looked for later in the
    // statement text.
    b.insert(QStringLiteral("MoneyTable"), {{"MoneyKind", QStringLiteral("财务收入单")},
                                            {"MoneyNature", 1},
                                            {"MoneySerial", QStringLiteral("SK01")},
                                            {"MoneyCreateTime", QDate(2026, 3, 20)},
                                            {"MoneyUser", QStringLiteral("杭州百货")},
                                            {"MoneySum", 100.0}});
}

// Each row's values as texts joined by "|".
QStringList rowTexts(const RowSet &rows)
{
    // Doubles pass through QVariant::toString, so a debt of 250.0 is compared as "250".
    QStringList out;
    for (const QVariantList &r : rows.rows) {
        QStringList cells;
        for (const QVariant &v : r)
            cells << v.toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

class TestStatementPrint : public QObject {
    Q_OBJECT

private slots:
    // Checks the summary report from the customer page: which rights show its buttons, the figures
    // and sort order in the preview, and the refused and cancelled period windows.
    void summaryFromCardPage()
    {
        UiBook b;
        QVERIFY(b.ok());
        fill(b);
        // The page only shows the report buttons before anyone signs in, so the first visibility
        // check runs on the default session.
        b.session.partnerType = 1;
        CardPage page(CardPage::Customers, *b.ctx);
        page.applyRights(modules::kSell);
        QVERIFY(child<QPushButton>(page, "ButtonSummary")->isVisibleTo(&page));
        // Index 1 of the sort box orders by name; the pinyin check further down depends on this
        // choice.
        child<QComboBox>(page, "BoxSortField")->setCurrentIndex(1); // by name
        // Only a user with the right "经营报表" sees the report buttons.
        b.session.signIn(QStringLiteral("张三"), QStringLiteral("新增单据"));
        // applyRights is called again after each sign-in, since the buttons' visibility is read
        // off the session at that call.
        page.applyRights(modules::kSell);
        QVERIFY(!child<QPushButton>(page, "ButtonSummary")->isVisibleTo(&page));
        QVERIFY(!child<QPushButton>(page, "ButtonList")->isVisibleTo(&page));
        b.session.signIn(QStringLiteral("管理员"), QStringLiteral("经营报表，数据总览"));
        page.applyRights(modules::kSell);
        QVERIFY(child<QPushButton>(page, "ButtonList")->isVisibleTo(&page));
        // Previews is created only now, so it captures only the reports these clicks produce.
        Previews p;
        answerPeriod(QDate(2026, 3, 1), QDate(2026, 3, 31));
        child<QPushButton>(page, "ButtonSummary")->click();
        // An empty prompt list means no message box was raised; on failure the last message is
        // printed.
        QVERIFY2(b.prompt.shown.isEmpty(), qPrintable(b.prompt.lastMessage()));
        QCOMPARE(p.shown.size(), 1);
        const report::PreviewedReport &r = p.shown[0];
        QVERIFY(r.templatePath.endsWith(QStringLiteral("Frf/CustomerMonth.frf")));
        QVERIFY(r.text.contains(QStringLiteral("2026-03-01 至 2026-03-31")));
        QVERIFY(r.text.contains(QStringLiteral("客户名称")));
        QVERIFY(r.text.contains(QStringLiteral("总合计")));
        // 杭州百货: S 300, R 50, M 100, N 150, P 100, P + N 250; 宁波商行: 80 sold.
        QVERIFY(r.text.contains(QStringLiteral("250")));
        // 330 is the first customer's 250 plus the second customer's 80.
        QVERIFY(r.text.contains(QStringLiteral("330"))); // total of P + N
        // By name in pinyin: 杭州 (hang) before 宁波 (ning).
        QVERIFY(r.text.indexOf(QStringLiteral("杭州百货")) < r.text.indexOf(QStringLiteral("宁波商行")));
        // The supplier is left out because the page lists partners of type 1 only.
        QVERIFY(!r.text.contains(QStringLiteral("温州电器厂")));

        // A period whose end is before its start is refused; nothing is shown.
        answerPeriod(QDate(2026, 3, 31), QDate(2026, 3, 1));
        child<QPushButton>(page, "ButtonSummary")->click();
        QCOMPARE(b.prompt.lastMessage(), statements::kMsgPeriodReversed);
        // Cancelling the period window ends quietly.
        b.prompt.clear();
        answerPeriod({}, {});
        child<QPushButton>(page, "ButtonSummary")->click();
        // Still one preview: neither the refused nor the cancelled period added a report.
        QCOMPARE(p.shown.size(), 1);
        QVERIFY(b.prompt.shown.isEmpty());
    }

    // "帐龄分析" from the customer page: the open debts by age on the working
    // date, printed and exported, and a double-click into the partner's statement.
    void ageingWindow()
    {
        UiBook b;
        QVERIFY(b.ok());
        fill(b);
        b.session.partnerType = 1;
        // The working date is the cut-off for ageing; from 2 March to 10 April gives the 39 days
        // named below.
        b.session.workingDate = QDate(2026, 4, 10);
        CardPage page(CardPage::Customers, *b.ctx);
        b.session.signIn(QStringLiteral("张三"), QStringLiteral("新增单据"));
        page.applyRights(modules::kSell);
        QVERIFY(!child<QPushButton>(page, "ButtonAgeing")->isVisibleTo(&page));
        b.session.signIn(QStringLiteral("管理员"), QStringLiteral("经营报表，数据总览"));
        page.applyRights(modules::kSell);
        QVERIFY(child<QPushButton>(page, "ButtonAgeing")->isVisibleTo(&page));

        // Built directly rather than through the page button, so prepare() is called by hand
        // before rows and footers are read.
        TFormAgeing w(*b.ctx, 1);
        QVERIFY(w.prepare());
        // 杭州百货: 100 opening + 300 on 2 March, less 50 returned and 100 received:
        // the opening debt is paid first, 250 of the sale is left at 39 days.
        QCOMPARE(rowTexts(w.rows()), (QStringList{QStringLiteral("杭州百货|250|0|250|0|0"),
                                                  QStringLiteral("宁波商行|80|0|80|0|0")}));
        QCOMPARE(w.grid()->footer(0), QStringLiteral("共2户"));
        // 330 sums the open debts, 250 plus 80; the first footer counts the two partners.
        QCOMPARE(w.grid()->footer(1), QStringLiteral("330"));

        Previews p;
        // print() goes through the preview interceptor, so it is counted in `shown`.
        w.print();
        QCOMPARE(p.shown.size(), 1);
        QCOMPARE(p.shown[0].title, QStringLiteral("客户帐龄分析"));
        QVERIFY(p.shown[0].templatePath.endsWith(QStringLiteral("Frf/Ageing.frf")));
        QVERIFY(p.shown[0].text.contains(QStringLiteral("截止日期：2026-04-10")));
        QVERIFY(p.shown[0].text.contains(QStringLiteral("共 2 户")));

        // Opening a statement asks for a period first, hence the armed answer; row 1 is the second
        // customer in the list above.
        answerPeriod(QDate(2026, 3, 1), QDate(2026, 3, 31));
        w.openStatement(1);
        QCOMPARE(p.shown.size(), 2);
        QVERIFY(p.shown[1].templatePath.endsWith(QStringLiteral("Frf/CustomerSale.frf")));
        QVERIFY(p.shown[1].text.contains(QStringLiteral("宁波商行")));
    }

    // "数据统计" of the partner window: the statement and the bill detail of that partner.
    void partnerWindowStatistics()
    {
        UiBook b;
        QVERIFY(b.ok());
        fill(b);
        b.session.partnerType = 1;
        TFormCustomer w(*b.ctx);
        w.shownCustomerIndex = 2; // 杭州百货, the first partner after the reserved row
        QVERIFY(w.prepare());
        QCOMPARE(child<QPushButton>(w, "ActionSaleMain")->text(), QStringLiteral("销售概况统计"));
        QCOMPARE(child<QPushButton>(w, "ActionSaleDetail")->text(), QStringLiteral("货品销售明细"));
        Previews p;
        // Each button opens its own period window, so an answer is armed before each click.
        answerPeriod(QDate(2026, 3, 1), QDate(2026, 3, 31));
        child<QPushButton>(w, "ActionSaleMain")->click();
        answerPeriod(QDate(2026, 3, 1), QDate(2026, 3, 31));
        child<QPushButton>(w, "ActionSaleDetail")->click();
        QVERIFY2(b.prompt.shown.isEmpty(), qPrintable(b.prompt.lastMessage()));
        QCOMPARE(p.shown.size(), 2);
        QVERIFY(p.shown[0].templatePath.endsWith(QStringLiteral("Frf/CustomerSale.frf")));
        QVERIFY(p.shown[0].text.contains(QStringLiteral("杭州百货")));
        QVERIFY(p.shown[0].text.contains(QStringLiteral("新累计欠款")));
        QVERIFY(p.shown[1].templatePath.endsWith(QStringLiteral("Frf/CustomerSale2.frf")));
        QVERIFY(p.shown[1].text.contains(QStringLiteral("销售退货单")));
        // The bill detail is limited to the shown partner, so the second customer's sale is
        // absent.
        QVERIFY(!p.shown[1].text.contains(QStringLiteral("宁波商行")));
    }

    // Checks the partner list reports from the customer and supplier pages, with the session's
    // partner search narrowing the customer list.
    void listsFromCardPages()
    {
        UiBook b;
        QVERIFY(b.ok());
        fill(b);
        Previews p;
        b.session.partnerType = 1;
        // The partner search in force narrows the list.
        b.session.customerFilter.addCondition(
            {QStringLiteral("CustomerRegion = ?"), {QStringLiteral("杭州")}});
        CardPage customers(CardPage::Customers, *b.ctx);
        QCOMPARE(child<QPushButton>(customers, "ButtonList")->text(), QStringLiteral("客户列表"));
        child<QPushButton>(customers, "ButtonList")->click();
        b.session.customerFilter.clearConditions();
        // The partner type is switched to 0 before the supplier page is built.
        b.session.partnerType = 0;
        CardPage suppliers(CardPage::Suppliers, *b.ctx);
        QCOMPARE(child<QPushButton>(suppliers, "ButtonList")->text(), QStringLiteral("供应商列表"));
        child<QPushButton>(suppliers, "ButtonList")->click();
        QVERIFY2(b.prompt.shown.isEmpty(), qPrintable(b.prompt.lastMessage()));
        QCOMPARE(p.shown.size(), 2);
        QVERIFY(p.shown[0].templatePath.endsWith(QStringLiteral("Frf/CustomerList.frf")));
        QVERIFY(p.shown[0].text.contains(QStringLiteral("客户列表")));
        QVERIFY(p.shown[0].text.contains(QStringLiteral("杭州百货")));
        QVERIFY(p.shown[0].text.contains(QStringLiteral("王经理")));
        QVERIFY(!p.shown[0].text.contains(QStringLiteral("宁波商行")));
        QVERIFY(p.shown[1].text.contains(QStringLiteral("供应商列表")));
        QVERIFY(p.shown[1].text.contains(QStringLiteral("温州电器厂")));
        QVERIFY(!p.shown[1].text.contains(QStringLiteral("杭州百货")));
    }

    // Statement and bill detail through their templates, and the supplier summary's own template.
    void templatesLayOut()
    {
        UiBook b;
        QVERIFY(b.ok());
        fill(b);
        // Drives the report jobs without any window; dryRun lays a job out into plain text and a
        // page count without printing or previewing.
        const QDate start(2026, 3, 1), end(2026, 3, 31);
        Outcome o;
        // The same Outcome is reused for every job below and checked right after each call.
        report::Job job = statements::statementJob(*b.ctx, QStringLiteral("杭州百货"), 1, start, end, o);
        QVERIFY2(o.ok, qPrintable(o.message));
        QString text;
        int pages = 0;
        Outcome laid = report::dryRun(job, &text, &pages);
        QVERIFY2(laid.ok, qPrintable(laid.message));
        QCOMPARE(pages, 1);
        // Each expected text doubles as the failure message, so a miss names the missing piece.
        for (const char *s : {"销售概况统计", "2026-03-01 至 2026-03-31", "杭州百货", "王经理",
                              "时段出货记录", "时段新欠款", "新累计欠款", "SK01"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), s);

        job = statements::billDetailJob(*b.ctx, QStringLiteral("杭州百货"), 1, start, end, o);
        QVERIFY(o.ok);
        // text and pages are overwritten by each dry run.
        laid = report::dryRun(job, &text, &pages);
        QVERIFY2(laid.ok, qPrintable(laid.message));
        for (const char *s : {"销售单据明细", "销售出货单", "销售退货单", "合计", "A01"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), s);

        statements::SummaryRequest r;
        r.start = start;
        r.end = end;
        // Partner type 0 selects the supplier template instead of the customer one.
        r.partnerType = 0;
        job = statements::summaryJob(*b.ctx, r, o);
        QVERIFY(o.ok);
        QVERIFY(job.templatePath.endsWith(QStringLiteral("Frf/SupplierMonth.frf")));
        laid = report::dryRun(job, &text, &pages);
        QVERIFY2(laid.ok, qPrintable(laid.message));
        QVERIFY(text.contains(QStringLiteral("供应商名称")));
        QVERIFY(text.contains(QStringLiteral("温州电器厂")));

        // A statement of a partner that is gone says so.
        job = statements::statementJob(*b.ctx, QStringLiteral("无名"), 1, start, end, o);
        // For an unknown partner the job comes back without a template, and the message tells why.
        QCOMPARE(o.message, statements::kMsgPartnerGone);
        QVERIFY(job.templatePath.isEmpty());
    }

    // Not a check: the four reports of the demonstration set for a person to look
    // at (preview pictures and PDF files), when asked for.
    void screenshots()
    {
        // Writes files only when the variable names a folder; otherwise the test is skipped and
        // passes.
        const QString dir = QString::fromLocal8Bit(qgetenv("TH_SCREENSHOT_DIR"));
        if (dir.isEmpty())
            QSKIP("set TH_SCREENSHOT_DIR to write pictures of the reports");
        QTemporaryDir tmp;
        const QString set = tmp.filePath(QStringLiteral("demo.ddb"));
        // Works on a copy in a temporary folder so the demonstration set itself is never written
        // to.
        QVERIFY(QFile::copy(QStringLiteral(TH_STAGE_DIR "/DataBase/软件演示帐套.ddb"), set));
        // The copy is made readable and writable by its owner, in case the source's read-only mode
        // carries over.
        QFile(set).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        Database db(QStringLiteral("demo"));
        QVERIFY(db.open(set).ok);
        Session session;
        session.setProgramFolder(QStringLiteral(TH_STAGE_DIR));
        ScriptedPrompt prompt;
        AppContext ctx{db, session, prompt};
        Query q(db);
        const QDate last = fromSqlDate(q.scalar(QStringLiteral("SELECT max(BillCreateTime) FROM Bill")));
        // The month before the last bill's month, e.g. a last bill on 2026-04-15 gives 2026-03-01
        // to 2026-03-31.
        const QDate monthStart = QDate(last.year(), last.month(), 1).addMonths(-1);
        const QDate monthEnd = monthStart.addMonths(1).addDays(-1);
        // The customer with the most sales-out bills in that month is the subject of the
        // statement, the bill detail and the partner window.
        const QString busiest =
            q.scalar(
                 QStringLiteral("SELECT BillUser FROM Bill WHERE BillKind = ? AND BillCreateTime >= ? AND "
                                "BillCreateTime <= ? GROUP BY BillUser ORDER BY count(*) DESC LIMIT 1"),
                 {QStringLiteral("销售出货单"), toSqlDate(monthStart), toSqlDate(monthEnd)})
                .toString();
        Outcome o;
        statements::SummaryRequest year;
        year.start = QDate(last.year(), 1, 1);
        year.end = QDate(last.year(), 12, 31);
        // All jobs are built before any window; `o` ends up holding only the last outcome, so each
        // job is checked by its template path in the loop.
        const QList<std::pair<QString, report::Job>> jobs{
            {QStringLiteral("statement"), statements::statementJob(ctx, busiest, 1, monthStart, monthEnd, o)},
            {QStringLiteral("billdetail"),
             statements::billDetailJob(ctx, busiest, 1, monthStart, monthEnd, o)},
            {QStringLiteral("summary"), statements::summaryJob(ctx, year, o)},
            {QStringLiteral("customerlist"), statements::partnerListJob(ctx, 1, 1, 0, o)},
            {QStringLiteral("supplierlist"), statements::partnerListJob(ctx, 0, 0, 0, o)}};
        // The buttons as a user finds them: the customer page and the partner window.
        session.signIn(QStringLiteral("管理员"),
                       QStringLiteral("新增单据，修改单据，删除单据，数据总览，经营报表"));
        session.partnerType = 1;
        session.workingDate = last;
        CardPage page(CardPage::Customers, ctx);
        page.applyRights(modules::kSell);
        // Sized and reloaded before grab() so the picture shows a filled grid.
        page.resize(900, 520);
        page.reload();
        page.grab().save(dir + QStringLiteral("/customerpage.png"));
        TFormCustomer w(ctx);
        // The partner window is pointed at the busiest customer by looking up its index by name.
        w.shownCustomerIndex =
            q.scalar(QStringLiteral("SELECT CustomerIndex FROM Customer WHERE CustomerName = ?"), {busiest})
                .toLongLong();
        QVERIFY(w.prepare());
        w.grab().save(dir + QStringLiteral("/partnerwindow.png"));
        // Each report is written to PDF first, then shown as a preview for its picture.
        for (const auto &[name, job] : jobs) {
            QVERIFY2(!job.templatePath.isEmpty(), qPrintable(name));
            QVERIFY(
                report::run(job, report::Output::Pdf, dir + QLatin1Char('/') + name + QStringLiteral(".pdf"))
                    .ok);
            // The preview is modal and blocks run(), so the grab is scheduled first; after 300 ms
            // it saves the active modal window and closes it, letting run() return. `name` is
            // copied explicitly because a structured binding cannot be captured by a lambda before
            // C++20.
            QTimer::singleShot(300, [dir, name = name] {
                QWidget *w = QApplication::activeModalWidget();
                if (!w)
                    return;
                w->resize(1100, 860);
                w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral("-preview.png"));
                w->close();
            });
            QVERIFY(report::run(job, report::Output::Preview).ok);
        }
    }
};

// QTEST_MAIN creates the QApplication the widgets need; the moc include follows because the
// Q_OBJECT class is defined in this file.
QTEST_MAIN(TestStatementPrint)
#include "tst_statementprint.moc"
