// The account windows, the account search narrowing the money editor, the
// "财务单据报表" page (footers, colours, sort, search, widths, printing, export)
// and the main window's page switches for money.
#include "core/common/settings.h"
#include "core/money/accountservice.h"
#include "core/money/moneyreport.h"
#include "report/reportengine.h"
#include "support/goodsuifixture.h"
#include "ui/cards/cardpage.h"
#include "ui/main/tformmain.h"
#include "ui/money/accountactions.h"
#include "ui/money/moneyreportpage.h"
#include "ui/money/tformaccount.h"
#include "ui/money/tformaccount2.h"
#include "ui/money/tformgetpay.h"
#include "ui/money/tformmoneyreport.h"
#include "ui/shared/footergrid.h"
#include "ui/shared/gridexport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace th;
using namespace th::money;
using th::testing::onNextModal;

namespace {

// Finds a descendant by object name and returns nullptr when there is none; callers here
// dereference the result straight away.
template <typename T> T *child(QWidget *w, const QString &name)
{
    return w->findChild<T *>(name);
}
// With TH_SCREENSHOT_DIR set, windows are also saved as pictures for a look.
void savePicture(QWidget *w, const QString &name)
{
    // When the variable is unset the helper returns before showing anything, so ordinary runs
    // never put a window on screen.
    const QString dir = qEnvironmentVariable("TH_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    // The window is grown to at least 900×500 so that a small size hint does not give a cramped
    // picture.
    w->resize(w->sizeHint().expandedTo(QSize(900, 500)));
    w->show();
    // Processing events lets the shown window lay itself out and paint before grab() copies it.
    QApplication::processEvents();
    w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

void click(QWidget *w, const QString &name)
{
    // If the button is missing, QVERIFY2 records the failure with the name and returns from this
    // helper only; the calling test carries on.
    auto *b = w->findChild<QAbstractButton *>(name);
    QVERIFY2(b, qPrintable(name));
    b->click();
}

// The goods fixture with parameters, a second and third account and money rows.
struct Book {
    // The fixture owns the database, session, prompt recorder and context that every test reaches
    // through this struct.
    th::testing::GoodsUiFixture f;
    // Keys of the two extra accounts, filled in by open(); they stay 0 until then.
    qint64 bank = 0;
    qint64 wechat = 0;
    // The range is the signed-in user's rights list; deleteNeedsRightOrPassword passes a shorter
    // one without the delete right.
    bool open(const QString &range = QStringLiteral("新增单据，修改单据，删除单据，数据总览，经营报表"))
    {
        if (!f.open(QStringLiteral("小王"), range))
            return false;
        Query q(*f.data.db);
        // Existing Parameter rows are removed first so that exactly three remain, with types 1 to
        // 3.
        q.exec(QStringLiteral("Delete From Parameter"));
        for (int t = 1; t <= 3; ++t)
            q.insert(QStringLiteral("Parameter"),
                     {{"ParameterType", t}, {"ParameterValue", QStringLiteral("项%1").arg(t)}});
        // Cash starts at 500, so its balance becomes 500 + 200 - 50 = 650, the figure checked in
        // the account window and in the month report.
        q.exec(QStringLiteral("Update Account Set AccountBase = 500 Where AccountIndex = ?"),
               {f.data.account});
        // Both new accounts start at 0, so each balance is just the sum of its money rows.
        bank = q.insert(QStringLiteral("Account"),
                        {{"AccountName", QStringLiteral("工商银行")}, {"AccountBase", 0.0}});
        wechat = q.insert(QStringLiteral("Account"),
                          {{"AccountName", QStringLiteral("微信")}, {"AccountBase", 0.0}});
        // Three rows have nature 1 and the bank's February row has nature 2. The bank's sum is
        // -150 + 80 = -70, which a receipt of 30 turns into the -40 checked later.
        money(f.data.account, QDate(2025, 3, 1), 200, 1);
        money(f.data.account, QDate(2025, 3, 7), -50, 1);
        money(bank, QDate(2025, 3, 2), -150, 1);
        money(bank, QDate(2025, 2, 28), 80, 2);
        return true;
    }
    // The sign picks the kind and the column: -50 gives a payment with MoneyIn 0, MoneyOut 50 and
    // MoneySum -50. The serial is "SR" plus the day, so 2025-03-07 gives "SR7". Returns the
    // inserted row's key.
    qint64 money(qint64 account, const QDate &d, double amount, int nature)
    {
        Query q(*f.data.db);
        return q.insert(QStringLiteral("MoneyTable"),
                        {{"MoneyKind", amount >= 0 ? kKindReceipt : kKindPayment},
                         {"MoneyAccount", account},
                         {"MoneyCreateTime", d},
                         {"MoneyUser", QStringLiteral("客户甲")},
                         {"MoneyIn", amount >= 0 ? amount : 0.0},
                         {"MoneyOut", amount < 0 ? -amount : 0.0},
                         {"MoneySum", amount},
                         {"MoneyNature", nature},
                         {"MoneySerial", QStringLiteral("SR%1").arg(d.day())}});
    }
    AppContext &ctx() { return *f.ctx; }
    // The print and month-report tests need these templates inside the book's own Frf folder, so
    // they are copied from the stage directory.
    void copyTemplates()
    {
        QDir().mkpath(f.data.dir.filePath(QStringLiteral("Frf")));
        for (const char *name : {"MoneyReport.frf", "MoneyReport2.frf", "MoneyMonth.frf"})
            QFile::copy(QStringLiteral(TH_STAGE_DIR "/Frf/") + QLatin1String(name),
                        f.data.dir.filePath(QStringLiteral("Frf/") + QLatin1String(name)));
    }
};

} // namespace

class TestMoneyWindows : public QObject {
    Q_OBJECT

private slots:
    void accountWindowShowsBalanceAndRecords()
    {
        Book b;
        QVERIFY(b.open());
        TFormAccount w(b.ctx());
        QVERIFY(w.load(b.f.data.account));
        QCOMPARE(w.shownAccountName(), QStringLiteral("现金"));
        QCOMPARE(w.shownAccountBalance(), QStringLiteral("650 元")); // 500 + 200 - 50
        savePicture(&w, QStringLiteral("account-window"));
        QVERIFY(!child<QPushButton>(&w, QStringLiteral("ActionGet"))->isHidden());
        // The month action does not open a report here; it only records the wanted criteria in
        // reportWanted, which the test compares.
        click(&w, QStringLiteral("ActionMonth"));
        QVERIFY(w.reportWanted);
        QCOMPARE(*w.reportWanted,
                 MoneyCriteria::forAccount(b.f.data.account, MoneyCriteria::Span::Month, QDate(2025, 3, 7)));

        // Without the add right there are no receipt and payment buttons.
        b.f.session.rights.add = false;
        // A second window is loaded after the add right is withdrawn, and only that window is
        // expected to hide the receipt and payment buttons.
        TFormAccount w2(b.ctx());
        QVERIFY(w2.load(b.f.data.account));
        QVERIFY(child<QPushButton>(&w2, QStringLiteral("ActionGet"))->isHidden());
        QVERIFY(child<QPushButton>(&w2, QStringLiteral("ActionPay"))->isHidden());
    }

    void receiptFromAccountWindowLocksAccount()
    {
        Book b;
        QVERIFY(b.open());
        TFormAccount w(b.ctx());
        QVERIFY(w.load(b.bank));
        bool shownLocked = false;
        // The handler runs when click() opens the next modal. Any other dialog is rejected so the
        // click can return.
        onNextModal([&](QWidget *m) {
            auto *editor = qobject_cast<TFormGetPay *>(m);
            if (!editor)
                return qobject_cast<QDialog *>(m)->reject();
            auto *account = child<QComboBox>(m, kFocusAccount);
            // The editor must open on the window's own account with the choice disabled.
            shownLocked = !account->isEnabled() && account->currentText() == QStringLiteral("工商银行");
            child<QComboBox>(m, kFocusPartner)->setEditText(QStringLiteral("客户甲"));
            child<QLineEdit>(m, kFocusAmount)->setText(QStringLiteral("30"));
            // A successful save closes the editor.
            editor->save();
            if (m->isVisible()) // refused: the test fails below instead of waiting
                editor->reject();
        });
        click(&w, QStringLiteral("ActionGet"));
        // On failure the prompt messages are joined with '/' to show why the save was refused.
        QVERIFY2(shownLocked, qPrintable(b.f.prompt.messages().join(QLatin1Char('/'))));
        QVERIFY2(w.changed, qPrintable(b.f.prompt.messages().join(QLatin1Char('/'))));
        QCOMPARE(b.f.prompt.lastMessage(), kMsgSavedNew);
        // The bank's -70 plus the new receipt of 30 gives -40.
        QCOMPARE(b.f.data.number(
                     QStringLiteral("Select Sum(MoneySum) From MoneyTable Where MoneyAccount = ?"), {b.bank}),
                 -40.0);
    }

    void renameRefusedKeepsDialogOpen()
    {
        // The Outcome is passed to find() below.
        Outcome read;
        Book b;
        QVERIFY(b.open());
        TFormAccount w(b.ctx());
        QVERIFY(w.load(b.bank));
        QStringList seen;
        onNextModal([&](QWidget *m) {
            auto *name = child<QLineEdit>(m, kFocusAccountName);
            // The first two entries are the values the edit dialog opened with: the current name
            // and base 0.
            seen << name->text() << child<QLineEdit>(m, kFocusAccountBase)->text();
            name->setText(QStringLiteral("现金")); // another account's name
            qobject_cast<TFormAccount2 *>(m)->confirm();
            // A duplicate name must leave the dialog open, and the recorded state shows that.
            seen << b.f.prompt.lastMessage() << (m->isVisible() ? "open" : "closed");
            // Each confirm below tests one refusal in turn: an empty name, then a malformed
            // amount; the last confirm is valid.
            name->clear();
            qobject_cast<TFormAccount2 *>(m)->confirm();
            seen << b.f.prompt.lastMessage();
            name->setText(QStringLiteral("建设银行"));
            child<QLineEdit>(m, kFocusAccountBase)->setText(QStringLiteral("1.2.3"));
            qobject_cast<TFormAccount2 *>(m)->confirm();
            seen << b.f.prompt.lastMessage();
            child<QLineEdit>(m, kFocusAccountBase)->setText(QStringLiteral("12"));
            qobject_cast<TFormAccount2 *>(m)->confirm();
            // If the last confirm was also refused, rejecting the dialog lets click() return and
            // the comparison then fails.
            if (m->isVisible())
                qobject_cast<QDialog *>(m)->reject();
        });
        click(&w, QStringLiteral("ActionEdit"));
        QCOMPARE(seen, (QStringList{QStringLiteral("工商银行"), QStringLiteral("0"), kMsgAccountExists,
                                    QStringLiteral("open"), kMsgAccountNameEmpty, kMsgBadAmount}));
        QCOMPARE(b.f.prompt.lastMessage(), QStringLiteral("帐户　建设银行　修改成功"));
        QVERIFY(w.changed);
        // Name and base are read back from the database, not from the window.
        AccountService s(*b.f.data.db);
        QCOMPARE(s.find(b.bank, read)->name, QStringLiteral("建设银行"));
        QCOMPARE(s.find(b.bank, read)->base, 12.0);
    }

    void deleteNeedsRightOrPassword()
    {
        Book b;
        // This rights list has no delete right.
        QVERIFY(b.open(QStringLiteral("新增单据，数据总览")));
        // No delete right and no data-edit password set: the question is asked;
        // "No" leaves everything in place.
        TFormAccount w(b.ctx());
        QVERIFY(w.load(b.bank));
        // The prompt's queued answer false stands for "No" to the delete question.
        b.f.prompt.answers = {false};
        click(&w, QStringLiteral("ActionDelete"));
        QCOMPARE(b.f.prompt.shown.last().text, kQuestionDeleteAccount);
        QCOMPARE(b.f.prompt.shown.last().title, QStringLiteral("删除警告"));
        QVERIFY(!w.changed);
        b.f.prompt.answers = {true};
        click(&w, QStringLiteral("ActionDelete"));
        QVERIFY(w.changed);
        // Deleting the account also leaves no money rows that point to it.
        QCOMPARE(b.f.data.count(QStringLiteral("Select count(*) From MoneyTable Where MoneyAccount = ?"),
                                {b.bank}),
                 0);
    }

    void accountSearchNarrowsEditorList()
    {
        Book b;
        QVERIFY(b.open());
        TFormAccount3 search(b.ctx());
        // The search text "银行" matches only 工商银行, so the editor then lists one account instead of
        // three.
        child<QLineEdit>(&search, QStringLiteral("EditAccountName"))->setText(QStringLiteral("银行"));
        search.confirm();
        TFormGetPay editor(b.ctx());
        QVERIFY(editor.load());
        auto *accounts = child<QComboBox>(&editor, kFocusAccount);
        QCOMPARE(accounts->count(), 1);
        QCOMPARE(accounts->itemText(0), QStringLiteral("工商银行"));
        // The money search offers the same accounts after "所有".
        TFormMoneyReport find(b.ctx());
        find.prepare();
        auto *list = child<QListWidget>(&find, QStringLiteral("ListAccounts"));
        // "所有" plus the single matching account gives two entries.
        QCOMPARE(list->count(), 2);
        // An empty search restores the full lists.
        child<QLineEdit>(&search, QStringLiteral("EditAccountName"))->clear();
        search.confirm();
        QVERIFY(editor.load());
        QCOMPARE(accounts->count(), 3);
    }

    void moneySearchDialog()
    {
        Book b;
        QVERIFY(b.open());
        TFormMoneyReport find(b.ctx());
        find.prepare();
        child<QCheckBox>(&find, QStringLiteral("CheckAmounts"))->setChecked(true);
        auto *from = child<QLineEdit>(&find, kFocusAmountFrom);
        // "1.2.3" cannot be read as an amount; confirm() shows kMsgBadAmount and leaves the result
        // Rejected.
        from->setText(QStringLiteral("1.2.3"));
        find.confirm();
        QCOMPARE(b.f.prompt.lastMessage(), kMsgBadAmount);
        QCOMPARE(find.result(), int(QDialog::Rejected));
        from->setText(QStringLiteral("100"));
        child<QLineEdit>(&find, kFocusAmountTo)->setText(QStringLiteral("200"));
        auto *list = child<QListWidget>(&find, QStringLiteral("ListAccounts"));
        // The list starts with "所有", so rows 1 and 2 are 工商银行 and 微信, the two accounts expected in
        // the criteria.
        list->setCurrentRow(1);
        list->item(2)->setSelected(true);
        find.confirm();
        QCOMPARE(find.result(), int(QDialog::Accepted));
        // Listed by pinyin: 工商银行, 微信, 现金.
        QCOMPARE(find.criteria().accounts, (QStringList{QStringLiteral("工商银行"), QStringLiteral("微信")}));
        QCOMPARE(*find.criteria().amountAbove, 100.0);
        // The kind choice is kept for the next showing; the amount boxes are emptied.
        child<QComboBox>(&find, QStringLiteral("ComboKind"))->setCurrentIndex(2);
        find.prepare();
        QCOMPARE(child<QComboBox>(&find, QStringLiteral("ComboKind"))->currentIndex(), 2);
        QVERIFY(from->text().isEmpty());
        QVERIFY(!from->isEnabled());
    }

    // At the default widths the report shows whole bill numbers, dates and
    // footer figures rather than cutting them.
    void reportShowsWholeFigures()
    {
        Book b;
        QVERIFY(b.open());
        // Adding 139140.5 to the three nature-1 rows (+200, -150, -50) makes the sum footer
        // 139140.5 and the count 4.
        const qint64 key = b.money(b.f.data.account, QDate(2025, 3, 9), 139140.5, 1);
        Query(*b.f.data.db)
            .exec(QStringLiteral("Update MoneyTable Set MoneySerial = ? Where MoneyIndex = ?"),
                  {QStringLiteral("SR2503090001"), key});
        MoneyReportPage page(b.ctx());
        // Empty criteria run the default search.
        page.run({});
        QVERIFY(page.isOpen());
        FooterGrid *g = page.grid();
        // The page is shown so that the columns get their real widths before they are measured.
        page.show();
        const QFontMetrics fm(g->view()->font());
        const struct {
            int column;
            QString text;
        } shown[] = {{1, QStringLiteral("SR2503090001")},
                     {2, QStringLiteral("2025-03-09")},
                     {7, g->footer(7)},
                     {0, g->footer(0)}};
        QCOMPARE(g->footer(7), QStringLiteral("139140.5"));
        QCOMPARE(g->footer(0), QStringLiteral("共4条"));
        // Each column must be strictly wider than its text in the view's font.
        for (const auto &s : shown)
            QVERIFY2(g->view()->columnWidth(s.column) > fm.horizontalAdvance(s.text), qPrintable(s.text));
    }

    void reportPage()
    {
        Book b;
        QVERIFY(b.open());
        b.copyTemplates();
        MoneyReportPage page(b.ctx());
        // Nothing is run before the first search.
        page.rerun();
        QVERIFY(!page.isOpen());
        page.exportList();
        QCOMPARE(b.f.prompt.lastMessage(), kMsgNothingToExport);

        // The three nature-1 rows give in 200, out 150 + 50 = 200 and a sum of 0.
        page.run({}); // sales module: nature 1 only
        QVERIFY(page.isOpen());
        QCOMPARE(page.rows().size(), 3);
        FooterGrid *g = page.grid();
        QCOMPARE(g->footer(0), QStringLiteral("共3条"));
        QCOMPARE(g->footerColor(0), QColor(Qt::blue));
        QCOMPARE(g->footer(5), QStringLiteral("200"));
        QCOMPARE(g->footer(6), QStringLiteral("200"));
        QCOMPARE(g->footerColor(6), QColor(Qt::red));
        QCOMPARE(g->footer(7), QStringLiteral("0"));
        QAbstractItemModel *m = g->view()->model();
        // Ordered by time: 03-01 +200, 03-02 -150, 03-07 -50.
        QCOMPARE(m->index(1, 7).data().toString(), QStringLiteral("-150"));
        // Negative amounts are drawn in red and positive ones in black.
        QCOMPARE(m->index(1, 7).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
        QCOMPARE(m->index(0, 7).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));
        QCOMPARE(m->headerData(4, Qt::Horizontal).toString(), QStringLiteral("客户名称"));
        savePicture(&page, QStringLiteral("money-report-page"));

        // A sort change re-runs: by amount, largest first.
        page.sortBox()->setCurrentIndex(2);
        QCOMPARE(m->index(0, 7).data().toString(), QStringLiteral("200"));
        // The finance module sees every nature.
        b.f.session.module = modules::kMoney;
        page.rerun();
        // The bank's nature-2 row of 80 is now included as well.
        QCOMPARE(page.rows().size(), 4);

        // Widths: saved as shown, restored to the defaults.
        QHeaderView *h = g->view()->horizontalHeader();
        // Column 12 is saved under the setting "MoneyRemark"; the queued answer true confirms the
        // save question.
        h->resizeSection(12, 300);
        b.f.prompt.answers = {true};
        page.saveWidths();
        QCOMPARE(b.ctx().settings().read(keys::kMoneyReport, QStringLiteral("MoneyRemark"), {}),
                 QStringLiteral("300"));
        page.restoreWidths();
        // Restoring puts the column back to its default width of 128 and reports success.
        QCOMPARE(h->sectionSize(12), 128);
        QCOMPARE(b.f.prompt.lastMessage(),
                 QStringLiteral("列表格式恢复成功，财务单据报表数据列宽恢复为软件默认格式"));

        // Printing by PrintType: landscape for anything but portrait.
        QList<report::PreviewedReport> shown;
        // The interceptor collects each previewed report instead of showing it, and is cleared
        // afterwards so later previews behave normally.
        report::setPreviewInterceptor([&](const report::PreviewedReport &r) { shown << r; });
        // With no PrintType set the portrait template MoneyReport.frf is used; after the landscape
        // setting MoneyReport2.frf is used.
        page.printList();
        b.ctx().settings().setValue(keys::kPrintType, keys::kPrintLandscape);
        page.printList();
        report::setPreviewInterceptor({});
        QCOMPARE(shown.size(), 2);
        QVERIFY(shown[0].templatePath.endsWith(QStringLiteral("MoneyReport.frf")));
        QVERIFY(shown[1].templatePath.endsWith(QStringLiteral("MoneyReport2.frf")));
        QVERIFY(shown[0].text.contains(QStringLiteral("工商银行")));

        // Export writes every row of the grid.
        QString written;
        setGridExportHooks(
            [&](const QString &p) {
                // The chosen file name is kept but redirected into the book's directory, and the
                // path is remembered so the test can check the file exists.
                return written = QDir(b.f.data.dir.path()).filePath(QFileInfo(p).fileName());
            },
            [](const QString &) { return true; });
        page.exportList();
        // Empty hooks are set back so later exports are not redirected.
        setGridExportHooks({}, {});
        QVERIFY(QFileInfo::exists(written));
    }

    void monthReportToPreview()
    {
        Book b;
        QVERIFY(b.open());
        b.copyTemplates();
        Outcome o;
        const Session &ses = b.f.session;
        // The session's account and money filters are passed in, as the page would pass them.
        const RowSet rows = monthReport(*b.f.data.db, QDate(2025, 3, 1), QDate(2025, 3, 31),
                                        ses.accountFilter, ses.moneyFilter, o);
        QVERIFY(o.ok);
        const report::Job job = monthReportJob(b.ctx(), QDate(2025, 3, 1), QDate(2025, 3, 31), rows);
        // With the session's default partner type the column is titled "客户"; partner type 0
        // switches it to "供应商".
        QCOMPARE(job.variables.value(QStringLiteral("CustomerListType")).toString(), QStringLiteral("客户"));
        QString text;
        // dryRun renders the job into text without a preview, so its content can be searched.
        QVERIFY(report::dryRun(job, &text).ok);
        QVERIFY2(text.contains(QStringLiteral("2025-03-01 至 2025-03-31")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("总合计")));
        // 现金: opening 500, in 200, out 50, closing 650.
        QVERIFY(text.contains(QStringLiteral("650")));
        b.f.session.partnerType = 0;
        QCOMPARE(monthReportJob(b.ctx(), QDate(2025, 3, 1), QDate(2025, 3, 31), rows)
                     .variables.value(QStringLiteral("CustomerListType"))
                     .toString(),
                 QStringLiteral("供应商"));
        // No account, no report.
        QVERIFY(
            monthReportJob(b.ctx(), QDate(2025, 3, 1), QDate(2025, 3, 31), RowSet{}).templatePath.isEmpty());
    }

    void mainWindowSwitchesPages()
    {
        Book b;
        QVERIFY(b.open());
        TFormMain main(b.ctx());
        // The stub stands in for the navigator dialog: it picks the money module and reports
        // success, so applyModule() goes on.
        main.showNavigator = [&] {
            b.f.session.module = modules::kMoney;
            return true;
        };
        QVERIFY(main.applyModule());
        // A user with "经营报表" opens on the overview, beside the module's accounts page.
        QCOMPARE(main.pages()->tabText(main.pages()->currentIndex()), QStringLiteral("经营概况"));
        QVERIFY(main.pages()->isTabVisible(TFormMain::PageAccounts));

        // An account's "当月记录" runs the report and shows its page.
        CardPage *accounts = main.cardPage(TFormMain::PageAccounts);
        // The signal is emitted directly, as the accounts page would emit it for the bank's
        // "当月记录".
        emit accounts->moneyReportRequested(
            MoneyCriteria::forAccount(b.bank, MoneyCriteria::Span::Month, b.f.session.workingDate));
        QCOMPARE(main.pages()->currentIndex(), int(TFormMain::PageMoneyReport));
        // One bank row is expected for the month of the session's working date.
        QCOMPARE(main.moneyReportPage()->rows().size(), 1);
        // A refresh re-runs it with the same criteria, once its page is on screen.
        b.money(b.bank, QDate(2025, 3, 20), 5, 2);
        // The report page is moved off screen and the new row is added first. refreshPages() must
        // then leave the count at 1, since that page is not current.
        main.pages()->setCurrentIndex(TFormMain::PageAccounts);
        main.show();
        main.refreshPages();
        QCOMPARE(main.moneyReportPage()->rows().size(), 1);
        main.pages()->setCurrentIndex(TFormMain::PageMoneyReport);
        // QTRY_COMPARE polls because the re-run only happens after the page becomes current.
        QTRY_COMPARE(main.moneyReportPage()->rows().size(), 2);

        // A new money bill saved anywhere shows the money-bill page.
        TFormGetPay editor(b.ctx(), &main);
        QVERIFY(editor.load());
        child<QComboBox>(&editor, kFocusPartner)->setEditText(QStringLiteral("财务部"));
        child<QLineEdit>(&editor, kFocusAmount)->setText(QStringLiteral("1"));
        editor.save();
        QCOMPARE(b.f.prompt.lastMessage(), kMsgSavedNew);
        QCOMPARE(main.pages()->currentIndex(), int(TFormMain::PageMoneyBills));
    }
};

QTEST_MAIN(TestMoneyWindows)
#include "tst_moneywindows.moc"
