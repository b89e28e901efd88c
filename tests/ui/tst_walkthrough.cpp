// A new user's first session, through the real windows: the chooser opens the
// demonstration set, the navigator signs in, every module arranges the main
// window, users, settings, backup and restore work end to end.
#include "core/common/settings.h"
#include "core/db/query.h"
#include "core/maintenance/maintenance.h"
#include "support/shellfolder.h"
#include "ui/cards/cardpage.h"
#include "ui/cards/cardwidget.h"
#include "ui/main/tformmain.h"
#include "ui/maintenance/maintenancepage.h"
#include "ui/settings/settingspage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <deque>
#include <functional>

using namespace th;
using th::shelltest::ProgramFolder;

namespace {

const QString kDemoFile = QStringLiteral("DataBase/软件演示帐套.ddb");
const QString kDemoName = QStringLiteral("软件演示帐套");

// Acts on modal windows as they come up, in the order of the script. A window
// that the script does not expect is recorded and closed, so a wrong turn fails
// the test instead of leaving it waiting.
class ModalScript : public QObject {
public:
    using Action = std::function<void(QWidget *)>;

    ModalScript()
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, &ModalScript::poll);
        m_timer.start();
    }

    void expect(const QString &objectName, Action act) { m_steps.push_back({objectName, std::move(act)}); }
    // For a window that the current action is about to open, ahead of the rest.
    void expectNow(const QString &objectName, Action act)
    {
        m_steps.push_front({objectName, std::move(act)});
    }
    bool done() const { return m_steps.empty(); }
    QString pending() const { return m_steps.empty() ? QString() : m_steps.front().name; }
    QStringList unexpected;
    QStringList seen;

private:
    struct Step {
        QString name;
        Action act;
    };

    void poll()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) {
            m_strangerPolls = 0;
            return;
        }
        if (!m_steps.empty() && w->objectName() == m_steps.front().name) {
            m_strangerPolls = 0;
            Step s = std::move(m_steps.front());
            m_steps.pop_front();
            seen << s.name;
            // Acted on from the event loop, not from here: the action may open a nested
            // modal window, and a timer does not fire again while its own handler runs.
            QPointer<QWidget> target(w);
            QTimer::singleShot(0, this, [target, act = std::move(s.act)] {
                if (target)
                    act(target);
            });
            return;
        }
        // Give a window that is closing a few turns to go before calling it a stranger.
        if (++m_strangerPolls < 40)
            return;
        m_strangerPolls = 0;
        unexpected << w->objectName() + QLatin1Char('/') + w->windowTitle();
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
        else
            w->close();
    }

    std::deque<Step> m_steps;
    QTimer m_timer;
    int m_strangerPolls = 0;
};

// With TH_WALK_SHOTS naming a folder, each screen of the walk is saved there as
// a picture, for looking at the program without a desktop.
void shot(QWidget *w, const QString &name)
{
    const QString folder = qEnvironmentVariable("TH_WALK_SHOTS");
    if (folder.isEmpty() || !w)
        return;
    QDir().mkpath(folder);
    w->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

template <typename T> T *child(QWidget *w, const QString &name)
{
    T *c = w->findChild<T *>(name);
    if (!c)
        qWarning("no child %s in %s", qPrintable(name), qPrintable(w->objectName()));
    return c;
}

void click(QWidget *w, const QString &name)
{
    if (QWidget *c = child<QWidget>(w, name))
        QTest::mouseClick(c, Qt::LeftButton, {}, c->rect().center());
}

// The sign-in window: choose `user`, type `password`, press "确定".
void signInWindow(QWidget *w, const QString &user, const QString &password)
{
    auto *users = child<QComboBox>(w, QStringLiteral("ComboUser"));
    auto *pw = child<QLineEdit>(w, QStringLiteral("EditPassword"));
    if (!users || !pw)
        return;
    users->setCurrentIndex(users->findText(user));
    shot(w, QStringLiteral("02b-sign-in"));
    pw->clear();
    QTest::keyClicks(pw, password);
    click(w, QStringLiteral("ButtonOK"));
}

// What the navigator showed when the script reached it.
struct NavigatorView {
    QStringList moduleButtons; // visible module buttons, by object name
    bool emptyPasswordShown = false;
};

NavigatorView lookAtNavigator(QWidget *w)
{
    NavigatorView v;
    for (const char *n :
         {"ImageBuy", "ImageSell", "ImageMoney", "ImageStore", "ImageSetting", "ImageMaintain"})
        if (auto *b = w->findChild<QWidget *>(QString::fromLatin1(n)); b && !b->isHidden())
            v.moduleButtons << QString::fromLatin1(n);
    if (auto *f = w->findChild<QWidget *>(QStringLiteral("FrameEmptyPassword")))
        v.emptyPasswordShown = !f->isHidden();
    return v;
}

QString moduleButton(const QString &module)
{
    using namespace modules;
    if (module == kBuy)
        return QStringLiteral("ImageBuy");
    if (module == kSell)
        return QStringLiteral("ImageSell");
    if (module == kMoney)
        return QStringLiteral("ImageMoney");
    if (module == kStore)
        return QStringLiteral("ImageStore");
    if (module == kSetting)
        return QStringLiteral("ImageSetting");
    return QStringLiteral("ImageMaintain");
}

// One run of the program on a program folder: a real main window whose chooser
// and navigator are the program's own.
struct Run {
    ProgramFolder &pf;
    ScriptedPrompt prompt;
    AppContext ctx{pf.db(), pf.session, prompt};
    ModalScript script;
    std::unique_ptr<TFormMain> main;

    explicit Run(ProgramFolder &folder) : pf(folder) { main = std::make_unique<TFormMain>(ctx); }

    // The chooser: select the demonstration set and press "登录软件".
    void expectChooserOpensDemo(QStringList *states = nullptr)
    {
        script.expect(QStringLiteral("TFormDBChose"), [this, states](QWidget *w) {
            // A look at the new-set form first, left with "取消": the list stays as it was.
            script.expectNow(QStringLiteral("TFormDB"), [](QWidget *form) {
                shot(form, QStringLiteral("01b-set-form"));
                click(form, QStringLiteral("ButtonCancel"));
            });
            click(w, QStringLiteral("ButtonNew"));
            auto *grid = child<QTableWidget>(w, QStringLiteral("GridSets"));
            if (!grid)
                return;
            int nameColumn = -1, stateColumn = -1;
            for (int c = 0; c < grid->columnCount(); ++c) {
                const QString title = grid->horizontalHeaderItem(c)->text();
                if (title == QStringLiteral("帐套名称"))
                    nameColumn = c;
                else if (title == QStringLiteral("状态"))
                    stateColumn = c;
            }
            for (int r = 0; r < grid->rowCount(); ++r) {
                if (states && stateColumn >= 0)
                    *states << grid->item(r, stateColumn)->text();
                if (nameColumn >= 0 && grid->item(r, nameColumn)->text() == kDemoName)
                    grid->setCurrentCell(r, 0);
            }
            shot(w, QStringLiteral("01-chooser"));
            click(w, QStringLiteral("ButtonOpen"));
        });
    }

    // The navigator: sign in (when `user` is not empty), look, then choose `module`.
    void expectNavigator(const QString &user, const QString &password, const QString &module,
                         NavigatorView *seen = nullptr)
    {
        script.expect(QStringLiteral("TFormLogin"), [this, user, password, module, seen](QWidget *w) {
            if (!user.isEmpty()) {
                script.expectNow(QStringLiteral("TFormLogin2"),
                                 [user, password](QWidget *d) { signInWindow(d, user, password); });
                click(w, QStringLiteral("ImageLogin"));
            }
            if (seen)
                *seen = lookAtNavigator(w);
            shot(w, QStringLiteral("02-navigator-") + moduleButton(module));
            auto *b = w->findChild<QWidget *>(moduleButton(module));
            if (b && !b->isHidden())
                QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
            else
                click(w, QStringLiteral("ImageExit"));
        });
    }

    // Presses the main window's navigator button and waits for the script to run out.
    void navigate(const QString &user, const QString &password, const QString &module,
                  NavigatorView *seen = nullptr)
    {
        expectNavigator(user, password, module, seen);
        click(main.get(), QStringLiteral("ButtonNavigator"));
        shot(main.get(), QStringLiteral("03-main-") + moduleButton(module));
    }

    QStringList visibleTabs() const
    {
        QStringList out;
        for (int i = 0; i < main->pages()->count(); ++i)
            if (main->pages()->isTabVisible(i))
                out << main->pages()->tabText(i);
        return out;
    }
    QString activeTab() const { return main->pages()->tabText(main->pages()->currentIndex()); }

    // Cards filled on a card page (shown and holding a record).
    int filledCards(int pageIndex) const
    {
        CardPage *page = main->cardPage(pageIndex);
        int n = 0;
        for (int i = 0; page && i < page->pageSize(); ++i)
            if (CardWidget *c = page->card(i); c && !c->isHidden() && c->key() > 0)
                ++n;
        return n;
    }

    QString pagingText(int pageIndex) const
    {
        CardPage *page = main->cardPage(pageIndex);
        auto *label = page ? page->findChild<QLabel *>(QStringLiteral("LabelPaging")) : nullptr;
        return label ? label->text() : QString();
    }

    // Every value of every shown card of a page, in order.
    QStringList cardTexts(int pageIndex) const
    {
        QStringList out;
        CardPage *page = main->cardPage(pageIndex);
        for (int i = 0; page && i < page->pageSize(); ++i)
            if (CardWidget *c = page->card(i); c && !c->isHidden())
                out << c->value(0) + QLatin1Char('/') + c->value(1) + QLatin1Char('/') + c->value(2);
        return out;
    }

    bool buttonShown(int pageIndex, const QString &name) const
    {
        auto *b = main->pages()->widget(pageIndex)->findChild<QWidget *>(name);
        return b && !b->isHidden();
    }
};

QVariant scalar(Database &db, const QString &sql, const Binds &binds = {})
{
    Query q(db);
    return q.scalar(sql, binds);
}

QStringList column(Database &db, const QString &sql, const Binds &binds = {})
{
    Query q(db);
    QStringList out;
    if (q.open(sql, binds))
        while (q.next())
            out << q.raw().value(0).toString();
    return out;
}

// Dates in the caption are in the program's one Chinese form, under any locale.
QString shortDate(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Moves every bill and money date of the demonstration copy `days` back, as if
// the set had been made that many days ago.
bool ageDemoSet(const QString &file, int days)
{
    Database set(QStringLiteral("walk-age"));
    if (!set.open(file).ok)
        return false;
    Query q(set);
    const QString by = QStringLiteral("-%1 days").arg(days);
    return q.exec(QStringLiteral("UPDATE Bill SET BillCreateTime = date(BillCreateTime, ?),"
                                 " BillRecordTime = date(BillRecordTime, ?)"),
                  {by, by}) > 0 &&
           q.exec(QStringLiteral("UPDATE MoneyTable SET MoneyCreateTime = date(MoneyCreateTime, ?)"), {by}) >
               0;
}

QStringList dates(Database &db, const QString &sql)
{
    return column(db, sql);
}

} // namespace

class TestWalkthrough : public QObject {
    Q_OBJECT

private slots:
    // Start, chooser, demo shift, sign-in, every module, working date, users,
    // settings parameters, backup and restore, and the start after the restore.
    void newUserFirstSession()
    {
        ProgramFolder pf;
        QVERIFY(pf.ok());
        if (qEnvironmentVariableIsSet("TH_WALK_SHOTS")) {
            // Pictures only matter to the eye.
            const QDir res(QStringLiteral(TH_STAGE_DIR "/Res"));
            QDir().mkpath(pf.path(QStringLiteral("Res")));
            for (const QString &f : res.entryList(QDir::Files))
                QFile::copy(res.filePath(f), pf.path(QStringLiteral("Res/") + f));
        }
        const QDate today = QDate::currentDate();
        constexpr int kAge = 30;

        // The set as made 30 days ago; remember its dates as they are today.
        const QString demoPath = pf.path(kDemoFile);
        QStringList billDatesNow, moneyDatesNow, moneyRecordTimes;
        {
            Database set(QStringLiteral("walk-read"));
            QVERIFY(set.open(demoPath).ok);
            QCOMPARE(
                scalar(set, QStringLiteral("SELECT BillRecordTime FROM Bill WHERE BillIndex = 1")).toString(),
                toSqlDate(today));
            billDatesNow =
                dates(set, QStringLiteral("SELECT BillCreateTime || '/' || BillRecordTime FROM Bill"
                                          " ORDER BY BillIndex"));
            moneyDatesNow =
                dates(set, QStringLiteral("SELECT MoneyCreateTime FROM MoneyTable ORDER BY MoneyIndex"));
            moneyRecordTimes =
                dates(set, QStringLiteral("SELECT MoneyRecordTime FROM MoneyTable ORDER BY MoneyIndex"));
        }
        QVERIFY(billDatesNow.size() > 50);
        QVERIFY(ageDemoSet(demoPath, kAge));
        const QString tips =
            scalar(pf.db(), QStringLiteral("SELECT SoftDataTips FROM SoftData WHERE SoftDataName = ?"),
                   {kDemoName})
                .toString();
        QVERIFY(tips.contains(QStringLiteral("[XXXX]")));

        auto run = std::make_unique<Run>(pf);
        Run &r = *run;
        QStringList states;
        NavigatorView firstLook;
        r.expectChooserOpensDemo(&states);
        r.expectNavigator(kUserAdmin, QString(), modules::kSell, &firstLook);
        // The demonstration set asks for the bill style once, on the first sales module.
        r.script.expect(QStringLiteral("TFormBillStyle"),
                        [](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
        if (const QString mode = qEnvironmentVariable("TH_WALK_SCREEN"); !mode.isEmpty())
            QVERIFY(r.ctx.settings().setValue(keys::kScreenPixel, mode));
        QVERIFY(r.main->startUp());
        r.main->show();
        shot(r.main.get(), QStringLiteral("03-main-ImageSell"));
        QVERIFY2(r.script.done(), qPrintable(r.script.pending()));
        QCOMPARE(r.script.unexpected, QStringList());
        QCOMPARE(states, QStringList({QStringLiteral("正常")}));

        // Caption, and every date of the set moved to the present.
        QString expectedTips = tips;
        expectedTips.replace(QStringLiteral("[XXXX]"), shortDate(today.addDays(-10)));
        expectedTips.replace(QStringLiteral("[YYYY]"), shortDate(today));
        QCOMPARE(r.main->windowTitle(), QStringLiteral("塔利进销存 - ") + expectedTips);
        QCOMPARE(pf.db().path(), demoPath);
        QCOMPARE(dates(pf.db(), QStringLiteral("SELECT BillCreateTime || '/' || BillRecordTime FROM Bill"
                                               " ORDER BY BillIndex")),
                 billDatesNow);
        QCOMPARE(dates(pf.db(), QStringLiteral("SELECT MoneyCreateTime FROM MoneyTable ORDER BY MoneyIndex")),
                 moneyDatesNow);
        QCOMPARE(dates(pf.db(), QStringLiteral("SELECT MoneyRecordTime FROM MoneyTable ORDER BY MoneyIndex")),
                 moneyRecordTimes);
        QCOMPARE(r.ctx.settings().value(keys::kLoginDatabase), demoPath);

        // Signed in as the administrator: every module offered, his password is empty.
        QCOMPARE(firstLook.moduleButtons.size(), 6);
        QCOMPARE(pf.session.currentUser, kUserAdmin);
        QCOMPARE(pf.session.module, modules::kSell);

        // Sales: the overview first, with the demonstration's data on every card page shown.
        QCOMPARE(r.visibleTabs(), QStringList({"客户管理", "货品单据", "货品单据报表", "财务单据",
                                               "财务单据报表", "经营概况"}));
        QCOMPARE(r.activeTab(), QStringLiteral("经营概况"));
        QCOMPARE(pf.session.partnerType, 1);
        QVERIFY(r.filledCards(TFormMain::PageCustomers) > 0);
        QVERIFY(r.filledCards(TFormMain::PageGoodsBills) > 0);
        QVERIFY(r.filledCards(TFormMain::PageMoneyBills) > 0);
        QVERIFY(r.buttonShown(TFormMain::PageGoodsBills, QStringLiteral("ButtonNew")));
        QVERIFY(r.buttonShown(TFormMain::PageMoneyBills, QStringLiteral("ButtonNew")));
        QVERIFY(r.buttonShown(TFormMain::PageCustomers, QStringLiteral("ButtonSummary")));
        QVERIFY(r.prompt.messages().isEmpty());

        // The online service window from the left panel, closed with "取消".
        QString hotline;
        r.script.expect(QStringLiteral("TFormOnlineChat"), [&hotline](QWidget *w) {
            hotline = child<QLabel>(w, QStringLiteral("LabelHotline"))->text();
            shot(w, QStringLiteral("06-online"));
            click(w, QStringLiteral("ButtonCancel"));
        });
        click(r.main.get(), QStringLiteral("ButtonOnline"));
        QVERIFY(r.script.done());
        QVERIFY(!hotline.isEmpty());

        // Purchase: suppliers.
        r.navigate(QString(), QString(), modules::kBuy);
        QVERIFY(r.script.done());
        QCOMPARE(r.visibleTabs(), QStringList({"供应商管理", "货品单据", "货品单据报表", "财务单据",
                                               "财务单据报表", "经营概况"}));
        QCOMPARE(r.activeTab(), QStringLiteral("经营概况"));
        QCOMPARE(pf.session.partnerType, 0);
        QVERIFY(r.filledCards(TFormMain::PageSuppliers) > 0);
        QVERIFY(r.filledCards(TFormMain::PageGoodsBills) > 0);

        // Finance: accounts; the day buttons move the working date and the figures with it.
        r.navigate(QString(), QString(), modules::kMoney);
        QVERIFY(r.script.done());
        QCOMPARE(r.visibleTabs(), QStringList({"帐户管理", "财务单据", "财务单据报表", "经营概况"}));
        QCOMPARE(r.activeTab(), QStringLiteral("经营概况"));
        QVERIFY(r.filledCards(TFormMain::PageAccounts) > 0);
        QVERIFY(r.filledCards(TFormMain::PageMoneyBills) > 0);
        const QString totalToday = r.pagingText(TFormMain::PageAccounts);
        click(r.main.get(), QStringLiteral("ButtonDayBack"));
        QCOMPARE(pf.session.workingDate, today.addDays(-1));
        QCOMPARE(r.main->findChild<QDateEdit *>(QStringLiteral("DateWork"))->date(), today.addDays(-1));
        // The demonstration set trades on its last day, so yesterday's balances differ.
        QVERIFY2(r.pagingText(TFormMain::PageAccounts) != totalToday, qPrintable(totalToday));
        click(r.main.get(), QStringLiteral("ButtonDayForward"));
        QCOMPARE(pf.session.workingDate, today);
        QCOMPARE(r.pagingText(TFormMain::PageAccounts), totalToday);

        // Stock: the stock cards and the product list.
        r.navigate(QString(), QString(), modules::kStore);
        QVERIFY(r.script.done());
        QCOMPARE(r.visibleTabs(), QStringList({"仓库管理", "商品信息", "经营概况"}));
        QCOMPARE(r.activeTab(), QStringLiteral("经营概况"));
        QVERIFY(r.filledCards(TFormMain::PageStock) > 0);
        QVERIFY(r.buttonShown(TFormMain::PageStock, QStringLiteral("ButtonInOut")));

        // Data maintenance first, then settings: the same two pages, the other one active.
        r.navigate(QString(), QString(), modules::kMaintain);
        QVERIFY(r.script.done());
        QCOMPARE(r.visibleTabs(), QStringList({"软件设置", "数据维护"}));
        QCOMPARE(r.activeTab(), QStringLiteral("数据维护"));
        r.navigate(QString(), QString(), modules::kSetting);
        QVERIFY(r.script.done());
        QCOMPARE(r.visibleTabs(), QStringList({"软件设置", "数据维护"}));
        QCOMPARE(r.activeTab(), QStringLiteral("软件设置"));
        QCOMPARE(r.script.unexpected, QStringList());

        // Users: a new clerk without the add right, made through the list and its form.
        SettingsPage *settings = r.main->settingsPage();
        QStringList userRows; // name|password column|rights, as the list shows them after the add
        r.script.expect(QStringLiteral("TFormPower"), [&r, &userRows](QWidget *list) {
            r.script.expectNow(QStringLiteral("TFormPower2"), [](QWidget *form) {
                child<QLineEdit>(form, QStringLiteral("EditName"))
                    ->insert(QStringLiteral("小王")); // typed through an input method
                QTest::keyClicks(child<QLineEdit>(form, QStringLiteral("EditPassword")),
                                 QStringLiteral("abc"));
                child<QCheckBox>(form, QStringLiteral("CheckAdd"))->setChecked(false);
                shot(form, QStringLiteral("05-user-form"));
                click(form, QStringLiteral("ButtonOK"));
            });
            click(list, QStringLiteral("ButtonNew"));
            auto *grid = child<QTableWidget>(list, QStringLiteral("GridUsers"));
            for (int i = 0; grid && i < grid->rowCount(); ++i)
                userRows << grid->item(i, 0)->text() + QLatin1Char('|') + grid->item(i, 1)->text() +
                                QLatin1Char('|') + grid->item(i, 2)->text();
            shot(list, QStringLiteral("04-user-list"));
            click(list, QStringLiteral("ButtonClose"));
        });
        click(settings, QStringLiteral("ButtonUsers"));
        QVERIFY(r.script.done());
        QVERIFY(r.prompt.messages().contains(QStringLiteral("用户　小王　新增成功")));
        const QString clerkRow = userRows.filter(QStringLiteral("小王|")).value(0);
        QCOMPARE(clerkRow.section(QLatin1Char('|'), 2), QStringLiteral("修改单据，删除单据"));
        QVERIFY2(!clerkRow.section(QLatin1Char('|'), 1).contains(QStringLiteral("abc")),
                 qPrintable(clerkRow));
        QVERIFY(scalar(pf.db(), QStringLiteral("SELECT PowerKey FROM Power WHERE PowerName = ?"), {"小王"})
                    .toString()
                    .startsWith(QStringLiteral("$argon2id$")));

        // The clerk signs in: a wrong password first, then the right one.
        r.prompt.clear();
        NavigatorView clerkLook;
        r.script.expect(QStringLiteral("TFormLogin"), [&r, &clerkLook](QWidget *w) {
            r.script.expectNow(QStringLiteral("TFormLogin2"), [&r](QWidget *d) {
                signInWindow(d, QStringLiteral("小王"), QStringLiteral("abd"));
                // Still open after the refusal: now the right password.
                r.script.expectNow(QStringLiteral("TFormLogin2"), [](QWidget *d2) {
                    signInWindow(d2, QStringLiteral("小王"), QStringLiteral("abc"));
                });
            });
            click(w, QStringLiteral("ImageLogin"));
            clerkLook = lookAtNavigator(w);
            click(w, QStringLiteral("ImageSell"));
        });
        click(r.main.get(), QStringLiteral("ButtonNavigator"));
        QVERIFY2(r.script.done(), qPrintable(r.script.pending()));
        QCOMPARE(r.prompt.messages(), QStringList({QStringLiteral("密码错误，请重新操作")}));
        QCOMPARE(pf.session.currentUser, QStringLiteral("小王"));
        QCOMPARE(pf.session.module, modules::kSell);
        QCOMPARE(clerkLook.moduleButtons, QStringList({"ImageBuy", "ImageSell", "ImageMoney", "ImageStore"}));
        // No add right: neither new-bill button; no reports right: no summary report.
        QVERIFY(!r.buttonShown(TFormMain::PageGoodsBills, QStringLiteral("ButtonNew")));
        QVERIFY(!r.buttonShown(TFormMain::PageMoneyBills, QStringLiteral("ButtonNew")));
        QVERIFY(!r.buttonShown(TFormMain::PageCustomers, QStringLiteral("ButtonSummary")));
        // Without the all-data right he sees only the finance supervisor's customers.
        const int supervisorCustomers =
            scalar(pf.db(),
                   QStringLiteral("SELECT COUNT(*) FROM Customer WHERE CustomerIndex > 1"
                                  " AND CustomerType = 1 AND CustomerPower = ?"),
                   {kUserSupervisor})
                .toInt();
        QCOMPARE(r.filledCards(TFormMain::PageCustomers), qMin(supervisorCustomers, 15));

        // Back to the administrator, in the settings module.
        r.navigate(kUserAdmin, QString(), modules::kSetting);
        QVERIFY(r.script.done());
        QCOMPARE(pf.session.currentUser, kUserAdmin);

        // Parameters: add, duplicate within the kind list, same name as a voucher, change, delete.
        r.prompt.clear();
        QListWidget *kinds = settings->parameterList(1);
        QListWidget *tokens = settings->parameterList(3);
        r.prompt.texts = {QStringLiteral("展会补贴"), QStringLiteral("展会补贴"), QStringLiteral("展会补贴")};
        click(settings, QStringLiteral("ButtonAddKind"));
        click(settings, QStringLiteral("ButtonAddKind"));
        click(settings, QStringLiteral("ButtonAddToken"));
        QCOMPARE(r.prompt.messages(), QStringList({QStringLiteral("存在同名的种类，请改名")}));
        QCOMPARE(kinds->currentItem()->text(), QStringLiteral("展会补贴"));
        QCOMPARE(tokens->findItems(QStringLiteral("展会补贴"), Qt::MatchExactly).size(), 1);
        QCOMPARE(column(pf.db(),
                        QStringLiteral("SELECT ParameterType FROM Parameter WHERE ParameterValue = ?"
                                       " ORDER BY ParameterType"),
                        {"展会补贴"}),
                 QStringList({"1", "3"}));

        r.prompt.clear();
        r.prompt.texts = {QStringLiteral("展会费用")};
        click(settings, QStringLiteral("ButtonChangeKind"));
        QVERIFY(r.prompt.messages().isEmpty());
        QCOMPARE(kinds->findItems(QStringLiteral("展会补贴"), Qt::MatchExactly).size(), 0);
        QCOMPARE(kinds->findItems(QStringLiteral("展会费用"), Qt::MatchExactly).size(), 1);

        tokens->setCurrentItem(tokens->findItems(QStringLiteral("展会补贴"), Qt::MatchExactly).value(0));
        r.prompt.answers = {true};
        click(settings, QStringLiteral("ButtonDeleteToken"));
        QCOMPARE(tokens->findItems(QStringLiteral("展会补贴"), Qt::MatchExactly).size(), 0);
        QCOMPARE(column(pf.db(),
                        QStringLiteral("SELECT ParameterType FROM Parameter WHERE ParameterValue = ?"),
                        {"展会补贴"}),
                 QStringList());

        // Backup from the left panel into "数据库备份" under the proposed name.
        MaintenancePage *maintenance = r.main->maintenancePage();
        QString proposedFolder, proposedName;
        maintenance->chooseBackupFile = [&](const QString &folder, const QString &name) {
            proposedFolder = folder;
            proposedName = name;
            return folder + QLatin1Char('/') + name;
        };
        r.prompt.clear();
        click(r.main.get(), QStringLiteral("ButtonBackup"));
        QCOMPARE(r.prompt.messages(), QStringList({maintenance::kMsgBackupDone}));
        QCOMPARE(QDir(proposedFolder).absolutePath(),
                 QDir(pf.path(QStringLiteral("数据库备份"))).absolutePath());
        // The date in the name is ISO: a short date with "/" could not be part of a file name.
        QCOMPARE(proposedName,
                 QStringLiteral("塔利进销存") + today.toString(Qt::ISODate) + QStringLiteral(".ddb"));
        const QString backupFile = proposedFolder + QLatin1Char('/') + proposedName;
        QVERIFY(QFile::exists(backupFile));

        // A change after the backup, which the restore takes back.
        r.prompt.texts = {QStringLiteral("备份后新增")};
        click(settings, QStringLiteral("ButtonAddType"));
        QCOMPARE(settings->parameterList(2)->currentItem()->text(), QStringLiteral("备份后新增"));

        // Restore: asked, then the backup replaces the set and the program ends.
        r.navigate(QString(), QString(), modules::kMaintain);
        QCOMPARE(r.activeTab(), QStringLiteral("数据维护"));
        maintenance->chooseRestoreFile = [&](const QString &) { return backupFile; };
        r.prompt.clear();
        r.prompt.answers = {true};
        click(maintenance, QStringLiteral("ButtonRestoreData"));
        QCOMPARE(r.prompt.shown.value(0).title, maintenance::kMsgRestoreTitle);
        QVERIFY(r.prompt.lastMessage().startsWith(maintenance::kMsgRestoreDone));
        QVERIFY(!r.main->isVisible());
        QCOMPARE(r.script.unexpected, QStringList());
        run.reset();

        // The next start: the chooser again, no second shift, and the backup's data.
        pf.session = Session();
        pf.session.setProgramFolder(pf.folder());
        Run again(pf);
        again.expectChooserOpensDemo();
        again.expectNavigator(kUserAdmin, QString(), modules::kSetting);
        QVERIFY(again.main->startUp());
        QVERIFY(again.script.done());
        QCOMPARE(again.script.unexpected, QStringList());
        QCOMPARE(again.main->windowTitle(), QStringLiteral("塔利进销存 - ") + expectedTips);
        QCOMPARE(dates(pf.db(), QStringLiteral("SELECT BillCreateTime || '/' || BillRecordTime FROM Bill"
                                               " ORDER BY BillIndex")),
                 billDatesNow);
        SettingsPage *settings2 = again.main->settingsPage();
        QCOMPARE(
            settings2->parameterList(2)->findItems(QStringLiteral("备份后新增"), Qt::MatchExactly).size(), 0);
        QCOMPARE(settings2->parameterList(1)->findItems(QStringLiteral("展会费用"), Qt::MatchExactly).size(),
                 1);
        QCOMPARE(scalar(pf.db(), QStringLiteral("SELECT COUNT(*) FROM Power WHERE PowerName = ?"), {"小王"})
                     .toInt(),
                 1);
    }

    // Somebody signs in again in the navigator and leaves it with the exit button:
    // the pages of the module stay, and the working date still moves their figures.
    void signingInAgainKeepsThePagesCurrent()
    {
        ProgramFolder pf;
        QVERIFY(pf.ok());
        Run r(pf);
        r.expectChooserOpensDemo();
        r.expectNavigator(kUserAdmin, QString(), modules::kSell);
        r.script.expect(QStringLiteral("TFormBillStyle"),
                        [](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
        QVERIFY(r.main->startUp());
        r.main->show();
        QVERIFY(r.script.done());

        r.script.expect(QStringLiteral("TFormLogin"), [&r](QWidget *w) {
            r.script.expectNow(QStringLiteral("TFormLogin2"),
                               [](QWidget *d) { signInWindow(d, kUserAdmin, QString()); });
            click(w, QStringLiteral("ImageLogin"));
            click(w, QStringLiteral("ImageTitle"));
            click(w, QStringLiteral("ImageExit"));
        });
        click(r.main.get(), QStringLiteral("ButtonNavigator"));
        QVERIFY(r.script.done());
        QCOMPARE(r.script.unexpected, QStringList());
        QVERIFY(r.main->isVisible());
        QCOMPARE(pf.session.module, modules::kAdminSignedIn);
        QCOMPARE(r.visibleTabs(), QStringList({"客户管理", "货品单据", "货品单据报表", "财务单据",
                                               "财务单据报表", "经营概况"}));

        // Three sales today: yesterday's customer figures are other ones.
        const QStringList today = r.cardTexts(TFormMain::PageCustomers);
        click(r.main.get(), QStringLiteral("ButtonDayBack"));
        const QStringList shown = r.cardTexts(TFormMain::PageCustomers);
        r.main->cardPage(TFormMain::PageCustomers)->reload();
        const QStringList yesterday = r.cardTexts(TFormMain::PageCustomers);
        QVERIFY(yesterday != today);
        QCOMPARE(shown, yesterday);
        click(r.main.get(), QStringLiteral("ButtonDayForward"));
        QCOMPARE(r.cardTexts(TFormMain::PageCustomers), today);
    }
};

QTEST_MAIN(TestWalkthrough)
#include "tst_walkthrough.moc"
