// The settings page (parameter lists, machine settings, data-edit password)
// and the data maintenance page (backup, restore, login mode).
#include "core/common/editpassword.h"
#include "core/common/settings.h"
#include "core/db/query.h"
#include "core/maintenance/maintenance.h"
#include "support/shellfolder.h"
#include "ui/maintenance/maintenancepage.h"
#include "ui/online/onlineaddresses.h"
#include "ui/online/onlinelinks.h"
#include "ui/online/tformonlinechat.h"
#include "ui/settings/settingspage.h"
#include "ui/shared/desktoplinks.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QUrlQuery>
#include <QtTest>

using namespace th;
using th::shelltest::ProgramFolder;

namespace {

// Builds a program folder, creates the set file 甲.ddb in it and opens the folder's database on
// that file. Members are set up in declaration order, so ctx binds to pf.db(), pf.session and
// prompt only after they exist. The pages under test write their questions and messages into
// prompt, and the tests read them back from there.
struct Fixture {
    ProgramFolder pf;
    ScriptedPrompt prompt;
    AppContext ctx{pf.db(), pf.session, prompt};
    Fixture()
    {
        // The set file is made first so that the open on the next line finds it; every test then
        // works on this set through pf.db().
        pf.makeSet(QStringLiteral("DataBase/甲.ddb"));
        pf.db().open(pf.path(QStringLiteral("DataBase/甲.ddb")));
    }
    // Each call builds a new Settings object on the session's settings file, so a test reads that
    // file after a page has written to it rather than keeping one object for the whole test.
    Settings settings() const { return Settings(pf.session.settingsFile); }
    // Looks up the button by object name anywhere under w. A missing button records a failure that
    // names it and returns from this helper only, so the calling test keeps running.
    void click(QWidget *w, const QString &name)
    {
        QAbstractButton *b = w->findChild<QAbstractButton *>(name);
        QVERIFY2(b, qPrintable(name));
        b->click();
    }
    // Row texts in list order, so a whole list can be compared at once or its first entry checked.
    QStringList items(QListWidget *l) const
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
};

} // namespace

// Each slot builds its own Fixture, so no test sees another test's set, settings file or scripted
// answers.
class TestShellPages : public QObject {
    Q_OBJECT

private slots:
    // Parameter lists are numbered by type. The tests pair 1 with the kind buttons, 2 with the
    // type buttons and 3 with the token buttons.
    void parameterListsLoadWithLastSelected()
    {
        Fixture f;
        SettingsPage page(f.ctx);
        page.load();
        QListWidget *kinds = page.parameterList(1);
        QVERIFY(kinds->count() > 0);
        // After load, the last row is current. With four kinds, for example, row 3 would be
        // selected.
        QCOMPARE(kinds->currentRow(), kinds->count() - 1);
        QCOMPARE(f.items(page.parameterList(3)).first(), QStringLiteral("现金"));
    }

    // Same name refused within a type, accepted in another; the list reloads.
    void addParameterChecksOneTypeOnly()
    {
        Fixture f;
        SettingsPage page(f.ctx);
        page.load();
        // The count is kept so the test can show that a refused add leaves the list as it was.
        const int tokens = page.parameterList(3)->count();
        // The scripted text is what the input dialog returns. It matches the entry that the
        // previous test found first in list 3, so this add must be refused.
        f.prompt.texts = {QStringLiteral("现金")};
        f.click(&page, QStringLiteral("ButtonAddToken"));
        // The first prompt shown is the input dialog itself, and the last message is the refusal,
        // so both the question and the answer are checked.
        QCOMPARE(f.prompt.shown.first().title, QStringLiteral("参数设置"));
        QCOMPARE(f.prompt.shown.first().text, QStringLiteral("请输入新凭证的名称"));
        QCOMPARE(f.prompt.lastMessage(), QStringLiteral("存在同名的凭证，请改名"));
        QCOMPARE(page.parameterList(3)->count(), tokens);

        const int kinds = page.parameterList(1)->count();
        // Clearing first means messages() holds only what the next click shows.
        f.prompt.clear();
        f.prompt.texts = {QStringLiteral("现金")};
        // The same name in the kinds list brings no message. The duplicate check covers one type's
        // list only.
        f.click(&page, QStringLiteral("ButtonAddKind"));
        QCOMPARE(f.prompt.messages(), QStringList());
        QCOMPARE(page.parameterList(1)->count(), kinds + 1);
        // The list reloads and the new entry becomes current.
        QCOMPARE(page.parameterList(1)->currentItem()->text(), QStringLiteral("现金"));

        // Cancel and empty answers.
        f.prompt.clear();
        f.click(&page, QStringLiteral("ButtonAddType")); // no scripted text: cancelled
        QCOMPARE(f.prompt.messages(), QStringList());
        // An empty answer differs from a cancel: it brings the empty-name message, while the
        // cancel above showed nothing.
        f.prompt.texts = {QString()};
        f.click(&page, QStringLiteral("ButtonAddType"));
        QCOMPARE(f.prompt.messages(), QStringList({QStringLiteral("类别名不能为空")}));
    }

    void changeAndDeleteParameter()
    {
        Fixture f;
        SettingsPage page(f.ctx);
        page.load();
        QListWidget *types = page.parameterList(2);
        types->setCurrentRow(0);
        // The current name is kept so the first rename can be given the name the row already has.
        const QString first = types->item(0)->text();
        // Its own name: nothing written, nothing shown.
        f.prompt.texts = {first};
        f.click(&page, QStringLiteral("ButtonChangeType"));
        QCOMPARE(f.prompt.messages(), QStringList());
        // The last prompt is the rename question itself, which shows that no message followed it.
        QCOMPARE(f.prompt.shown.last().text, QStringLiteral("请输入类别的名称"));
        f.prompt.texts = {QStringLiteral("新类别")};
        f.click(&page, QStringLiteral("ButtonChangeType"));
        QCOMPARE(f.items(types).first(), QStringLiteral("新类别"));

        const int before = types->count();
        types->setCurrentRow(0);
        // A No at the delete warning leaves the row count as it was.
        f.prompt.answers = {false};
        f.click(&page, QStringLiteral("ButtonDeleteType"));
        QCOMPARE(types->count(), before);
        QCOMPARE(f.prompt.shown.last().title, QStringLiteral("删除警告"));
        types->setCurrentRow(0);
        f.prompt.answers = {true};
        // After a Yes, the renamed row at position 0 is the one removed, so one fewer row remains.
        f.click(&page, QStringLiteral("ButtonDeleteType"));
        QCOMPARE(types->count(), before - 1);
        QVERIFY(!f.items(types).contains(QStringLiteral("新类别")));
    }

    // Each row pairs a button with the number of its list and the message expected when that list
    // has nothing selected. There is one row for each of the three lists.
    void parameterNeedsSelection_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("message");
        QTest::newRow("change kind") << "ButtonChangeKind" << 1 << "请先选中要修改的种类";
        QTest::newRow("delete type") << "ButtonDeleteType" << 2 << "请先选中要删除的类别";
        QTest::newRow("change voucher") << "ButtonChangeToken" << 3 << "请先选中要修改的凭证";
    }
    void parameterNeedsSelection()
    {
        QFETCH(QString, button);
        QFETCH(int, type);
        QFETCH(QString, message);
        Fixture f;
        SettingsPage page(f.ctx);
        page.load();
        // Both calls are made so the list has neither a selection nor a current row before the
        // click.
        page.parameterList(type)->clearSelection();
        page.parameterList(type)->setCurrentRow(-1);
        f.click(&page, button);
        // Exactly one message is expected, and it names the missing selection.
        QCOMPARE(f.prompt.messages(), QStringList({message}));
    }

    void machineSettings()
    {
        Fixture f;
        SettingsPage page(f.ctx);
        page.load();
        // Absent keys show their defaults.
        QCOMPARE(page.printModeBox()->currentText(), keys::kPrintModeManual);
        QCOMPARE(page.printTypeBox()->currentText(), keys::kPrintPortrait);
        QCOMPARE(page.screenBox()->currentText(), keys::kScreen1024);

        // Index 1 of the screen box, index 0 of the print-mode box and index 1 of the print-type
        // box match the three messages checked below, in click order.
        page.screenBox()->setCurrentIndex(1);
        f.click(&page, QStringLiteral("ButtonScreenOK"));
        page.printModeBox()->setCurrentIndex(0);
        f.click(&page, QStringLiteral("ButtonPrintModeOK"));
        page.printTypeBox()->setCurrentIndex(1);
        f.click(&page, QStringLiteral("ButtonPrintTypeOK"));
        QCOMPARE(f.prompt.messages(), QStringList({QStringLiteral("显示模式设置为：1440 * 900"),
                                                   QStringLiteral("单据打印方式设置为：开单后自动打印"),
                                                   QStringLiteral("报表打印方式设置为：横向打印")}));
        QCOMPARE(f.settings().value(keys::kScreenPixel), keys::kScreen1440);
        QCOMPARE(f.settings().value(keys::kPrintMode), keys::kPrintModeAuto);
        QCOMPARE(f.settings().value(keys::kPrintType), keys::kPrintLandscape);
        // A second page on the same context loads from the settings file, so the three indices are
        // shown to persist.
        SettingsPage again(f.ctx);
        again.load();
        QCOMPARE(again.screenBox()->currentIndex(), 1);
        QCOMPARE(again.printModeBox()->currentIndex(), 0);
        QCOMPARE(again.printTypeBox()->currentIndex(), 1);
    }

    // The cost method is the set's: chosen here, read back by the next page.
    void costMethodSetting()
    {
        Fixture f;
        SettingsPage page(f.ctx);
        page.load();
        // The first choice shows while nothing has been chosen. Index 1 then gives the message
        // below.
        QCOMPARE(page.costMethodBox()->currentText(), QStringLiteral("参考进价"));
        page.costMethodBox()->setCurrentIndex(1);
        f.click(&page, QStringLiteral("ButtonCostMethodOK"));
        QCOMPARE(f.prompt.messages(), QStringList({QStringLiteral("成本计价方式设置为：移动加权平均")}));
        SettingsPage again(f.ctx);
        again.load();
        QCOMPARE(again.costMethodBox()->currentText(), QStringLiteral("移动加权平均"));
    }

    // The receipt's QR text and picture are the set's: the box offers the
    // pictures of Res/, the next page reads back what was saved, and a picture
    // since removed is still shown as chosen.
    void receiptSetting()
    {
        // The three files are created empty. Only the .png and .jpg are expected in the box, so
        // the .txt file shows that other files are left out.
        Fixture f;
        QVERIFY(QDir().mkpath(f.pf.path(QStringLiteral("Res"))));
        for (const QString &name : {QStringLiteral("Res/shop.png"), QStringLiteral("Res/a.jpg"),
                                    QStringLiteral("Res/readme.txt")}) {
            // Opening for writing creates the empty file, and the file closes when it goes out of
            // scope at the end of each loop pass.
            QFile file(f.pf.path(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        SettingsPage page(f.ctx);
        page.load();
        QCOMPARE(page.receiptQrEdit()->text(), QString());
        auto items = [](QComboBox *box) {
            QStringList out;
            for (int i = 0; i < box->count(); ++i)
                out << box->itemText(i);
            return out;
        };
        // The no-picture entry comes first, then the pictures in name order: a.jpg before
        // shop.png.
        QCOMPARE(items(page.receiptPictureBox()),
                 (QStringList{QStringLiteral("（不印图片）"), QStringLiteral("a.jpg"),
                              QStringLiteral("shop.png")}));
        QCOMPARE(page.receiptPictureBox()->currentIndex(), 0);

        page.receiptQrEdit()->setText(QStringLiteral("https://pay.example/s?id=7"));
        // Index 2 is shop.png in the list checked just above.
        page.receiptPictureBox()->setCurrentIndex(2);
        f.click(&page, QStringLiteral("ButtonReceiptOK"));
        QCOMPARE(f.prompt.messages(), QStringList({QStringLiteral("小票内容设置成功")}));

        // The chosen picture is deleted, so the next load has a saved choice that is no longer in
        // Res/.
        QVERIFY(QFile::remove(f.pf.path(QStringLiteral("Res/shop.png"))));
        SettingsPage again(f.ctx);
        again.load();
        QCOMPARE(again.receiptQrEdit()->text(), QStringLiteral("https://pay.example/s?id=7"));
        QCOMPARE(again.receiptPictureBox()->currentText(), QStringLiteral("shop.png"));
        // The saved name stays in the box right after the no-picture entry, ahead of the remaining
        // file, even though it is gone from disk.
        QCOMPARE(items(again.receiptPictureBox()),
                 (QStringList{QStringLiteral("（不印图片）"), QStringLiteral("shop.png"),
                              QStringLiteral("a.jpg")}));

        // Back to no picture and no code.
        again.receiptQrEdit()->clear();
        // Index 0 is the no-picture entry. With the QR box cleared, both settings go back to
        // empty.
        again.receiptPictureBox()->setCurrentIndex(0);
        f.click(&again, QStringLiteral("ButtonReceiptOK"));
        SettingsPage third(f.ctx);
        third.load();
        QCOMPARE(third.receiptQrEdit()->text(), QString());
        QCOMPARE(third.receiptPictureBox()->currentIndex(), 0);
    }

    // The stored password is never shown; a new one is set after a Yes; an empty box removes it.
    void dataEditPassword()
    {
        Fixture f;
        SettingsPage page(f.ctx);
        page.load();
        // The box masks what is typed, and the checks below show that the stored value is never
        // loaded into it.
        QCOMPARE(page.passwordEdit()->echoMode(), QLineEdit::Password);
        page.passwordEdit()->setText(QStringLiteral("Key9"));
        // Answering No at the confirmation writes nothing, so no password is required yet.
        f.prompt.answers = {false};
        f.click(&page, QStringLiteral("ButtonPasswordOK"));
        QCOMPARE(editpassword::state(f.pf.db()), editpassword::State::NotRequired);
        QCOMPARE(f.prompt.shown.last().title, QStringLiteral("修改确认"));
        // The confirmation text must not repeat the typed password.
        QVERIFY(!f.prompt.shown.last().text.contains(QStringLiteral("Key9")));

        f.prompt.answers = {true};
        // After a Yes the password is stored and checks correctly.
        f.click(&page, QStringLiteral("ButtonPasswordOK"));
        QCOMPARE(f.prompt.lastMessage(), QStringLiteral("密码修改成功"));
        QVERIFY(editpassword::check(f.pf.db(), QStringLiteral("Key9")).ok);
        QCOMPARE(page.passwordEdit()->text(), QString()); // reloaded: nothing shown
        SettingsPage fresh(f.ctx);
        fresh.load();
        QCOMPARE(fresh.passwordEdit()->text(), QString());

        // The reload left the box empty, so this Yes removes the password. The confirmation is the
        // next-to-last prompt shown, because the result message follows it, and its first line has
        // nothing between the two spaces.
        f.prompt.answers = {true};
        f.click(&page, QStringLiteral("ButtonPasswordOK"));
        QCOMPARE(f.prompt.shown.at(f.prompt.shown.size() - 2).text.section(QLatin1Char('\n'), 0, 0),
                 QStringLiteral("确定要把该密码修改为  吗？"));
        QCOMPARE(editpassword::state(f.pf.db()), editpassword::State::NotRequired);
    }

    void loginModeBox()
    {
        Fixture f;
        MaintenancePage page(f.ctx);
        page.load();
        QCOMPARE(page.loginModeBox()->currentIndex(), 0);
        // Index 1 is automatic login to the last set. The choice is stored in the settings file
        // and read back by a new page.
        page.loginModeBox()->setCurrentIndex(1);
        f.click(&page, QStringLiteral("ButtonLoginModeOK"));
        QCOMPARE(f.prompt.lastMessage(), QStringLiteral("登录方式设置为：自动登录到上次登录的软件帐套"));
        QCOMPARE(f.settings().value(keys::kLoginMode), keys::kLoginModeAuto);
        MaintenancePage again(f.ctx);
        again.load();
        QCOMPARE(again.loginModeBox()->currentIndex(), 1);
    }

    void backupFromThePage()
    {
        Fixture f;
        MaintenancePage page(f.ctx);
        QString offeredFolder, offeredName;
        // The hook stands in for the file dialog. It records the folder and name the page proposes
        // and returns a path without an extension.
        page.chooseBackupFile = [&](const QString &folder, const QString &name) {
            offeredFolder = folder;
            offeredName = name;
            return folder + QStringLiteral("/第一次"); // the extension is added
        };
        f.click(&page, QStringLiteral("ButtonBackupData"));
        // The proposed folder is 数据库备份 under the program folder, and the proposed name comes from
        // today's date.
        QCOMPARE(offeredFolder, f.pf.path(QStringLiteral("数据库备份")));
        QCOMPARE(offeredName, maintenance::proposedBackupName(QDate::currentDate()));
        QCOMPARE(f.prompt.messages(), QStringList({maintenance::kMsgBackupDone}));
        QVERIFY(QFile::exists(f.pf.path(QStringLiteral("数据库备份/第一次.ddb"))));

        // Cancelled dialog: nothing at all.
        f.prompt.clear();
        // An empty path stands for a cancelled dialog: no backup is made and no message is shown.
        page.chooseBackupFile = [](const QString &, const QString &) { return QString(); };
        f.click(&page, QStringLiteral("ButtonBackupData"));
        QCOMPARE(f.prompt.messages(), QStringList());
    }

    // Every address and number of the online links comes from the settings file.
    void onlineAddressesAreSettings()
    {
        Fixture f;
        const Settings s = f.settings();
        QVERIFY(
            s.write(keys::kOnline, QStringLiteral("ChatHost"), QStringLiteral("https://chat.example.cn")));
        QVERIFY(s.write(keys::kOnline, QStringLiteral("ChatAccount"), QStringLiteral("12345")));
        QVERIFY(s.write(keys::kOnline, QStringLiteral("ForumHost"),
                        QStringLiteral("https://bbs.example.cn/club/")));
        QVERIFY(s.write(keys::kOnline, QStringLiteral("Hotline"), QStringLiteral("400-1234")));
        // The chat address takes its host from ChatHost and has a fixed path. Its query carries V,
        // the account from ChatAccount, Site and Menu.
        const QUrl chat = online::chatUrl(s);
        QCOMPARE(chat.host(), QStringLiteral("chat.example.cn"));
        QCOMPARE(chat.path(), QStringLiteral("/msgrd"));
        const QUrlQuery q(chat);
        QCOMPARE(q.queryItemValue(QStringLiteral("V")), QStringLiteral("1"));
        QCOMPARE(q.queryItemValue(QStringLiteral("Uin")), QStringLiteral("12345"));
        // Site is compared fully decoded, because the URL holds it encoded.
        QCOMPARE(q.queryItemValue(QStringLiteral("Site"), QUrl::FullyDecoded),
                 QStringLiteral("塔利软件主页"));
        QCOMPARE(q.queryItemValue(QStringLiteral("Menu")), QStringLiteral("yes"));
        // The forum address is ForumHost with NoteBook.asp appended, so the host's trailing slash
        // matters.
        QCOMPARE(online::forumUrl(s).toString(), QStringLiteral("https://bbs.example.cn/club/NoteBook.asp"));
        QCOMPARE(online::hotline(s), QStringLiteral("400-1234"));
        // The sales page: SaleLink when set, else the home page.
        QVERIFY(
            s.write(keys::kOnline, QStringLiteral("HomeUrl"), QStringLiteral("https://home.example.cn/")));
        // With no SaleLink set, the sales address falls back to HomeUrl.
        QCOMPARE(online::saleUrl(s).toString(), QStringLiteral("https://home.example.cn/"));
        // SaleLink is written with setValue, not into the online section like the other keys, and
        // it takes the place of HomeUrl.
        QVERIFY(s.setValue(QStringLiteral("SaleLink"), QStringLiteral("https://shop.example.cn/buy")));
        QCOMPARE(online::saleUrl(s).toString(), QStringLiteral("https://shop.example.cn/buy"));
    }

    // With no browser or file manager to start, every link says so and shows
    // the address or path to copy; with one, nothing is shown.
    void linksSayWhyWhenNothingStarts()
    {
        Fixture f;
        const Settings s = f.settings();
        QVERIFY(
            s.write(keys::kOnline, QStringLiteral("ForumHost"), QStringLiteral("https://bbs.example.cn/")));
        QVERIFY(s.setValue(QStringLiteral("SaleLink"), QStringLiteral("https://shop.example.cn/buy")));
        QList<QUrl> asked;
        bool starts = false;
        // desktopOpener() returns an assignable hook. This one records every URL it is handed and
        // reports a start only when starts is true. The test sets the hook back to empty at its
        // end.
        desktopOpener() = [&](const QUrl &u) {
            asked << u;
            return starts;
        };

        TFormOnlineChat w(f.ctx);
        w.findChild<QPushButton *>(QStringLiteral("ButtonForum"))->click();
        // The forum button builds the address the same way and hands it to the hook.
        QCOMPARE(asked.value(0).toString(), QStringLiteral("https://bbs.example.cn/NoteBook.asp"));
        QVERIFY2(f.prompt.lastMessage().contains(QStringLiteral("无法启动网页浏览器")),
                 qPrintable(f.prompt.lastMessage()));
        QVERIFY(f.prompt.lastMessage().contains(QStringLiteral("https://bbs.example.cn/NoteBook.asp")));

        f.prompt.clear();
        // With the opener failing, contacting sales shows two messages: the hotline note, then why
        // the page did not open, including the address.
        online::contactSales(f.ctx);
        QCOMPARE(f.prompt.messages().size(), 2); // the hotline note, then why the page did not open
        QVERIFY(f.prompt.lastMessage().contains(QStringLiteral("https://shop.example.cn/buy")));

        f.prompt.clear();
        // A folder that exists but cannot be opened returns false, and the message gives the path
        // in native separators so it can be copied.
        QVERIFY(!openLocalPath(f.prompt, f.pf.path(QStringLiteral("DataBase"))));
        QVERIFY(f.prompt.lastMessage().contains(QStringLiteral("无法启动文件管理器")));
        QVERIFY(
            f.prompt.lastMessage().contains(QDir::toNativeSeparators(f.pf.path(QStringLiteral("DataBase")))));

        f.prompt.clear();
        // A path that does not exist brings a separate not-found message.
        QVERIFY(!openLocalPath(f.prompt, f.pf.path(QStringLiteral("没有这个文件夹"))));
        QVERIFY(f.prompt.lastMessage().contains(QStringLiteral("找不到")));

        starts = true;
        f.prompt.clear();
        // Help.html is created empty so that opening help finds a file to hand over.
        QFile help(f.pf.path(QStringLiteral("Help.html")));
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.close();
        QMainWindow main; // the status bar says what was handed to the desktop
        // statusBar() creates the bar, so the window has one for the messages checked below.
        main.statusBar();
        online::openHelp(f.ctx);
        // Help is handed to the hook as a local-file URL, and with a successful start the prompt
        // shows nothing.
        QCOMPARE(asked.last(), QUrl::fromLocalFile(f.pf.path(QStringLiteral("Help.html"))));
        QCOMPARE(f.prompt.messages(), QStringList());
        QCOMPARE(main.statusBar()->currentMessage(),
                 QStringLiteral("已请默认程序打开“%1”")
                     .arg(QDir::toNativeSeparators(f.pf.path(QStringLiteral("Help.html")))));
        // A successful sales link is reported on the status bar rather than in a message.
        online::contactSales(f.ctx);
        QCOMPARE(main.statusBar()->currentMessage(),
                 QStringLiteral("已请浏览器打开 https://shop.example.cn/buy"));
        desktopOpener() = {};
    }

    void restoreFromThePage()
    {
        Fixture f;
        MaintenancePage page(f.ctx);
        // The spy counts restored signals, so a refused restore can be shown to emit none.
        QSignalSpy restored(&page, &MaintenancePage::restored);
        const QString backupFile = f.pf.path(QStringLiteral("b.ddb"));
        // The backup is taken before the customer is inserted. A real restore therefore removes
        // that customer, while a refused one keeps it.
        QVERIFY(maintenance::backup(f.pf.db(), backupFile).ok);
        Query q(f.pf.db());
        QVERIFY(q.insert(QStringLiteral("Customer"), {{"CustomerName", QStringLiteral("后来的客户")}}) > 0);

        int asked = 0;
        // The counter shows the order of steps: the confirmation comes first, and after a No the
        // file is never asked for.
        page.chooseRestoreFile = [&](const QString &) {
            ++asked;
            return backupFile;
        };
        f.prompt.answers = {false};
        f.click(&page, QStringLiteral("ButtonRestoreData"));
        QCOMPARE(asked, 0);
        QCOMPARE(f.prompt.shown.last().title, maintenance::kMsgRestoreTitle);

        // A file that is not an account set is refused and the set stays as it is.
        const QString junk = f.pf.path(QStringLiteral("junk.ddb"));
        {
            QFile j(junk);
            // Four bytes of text, not an account set. The file closes at the end of the block,
            // before the restore reads it.
            QVERIFY(j.open(QIODevice::WriteOnly));
            j.write("junk");
        }
        page.chooseRestoreFile = [&](const QString &) { return junk; };
        f.prompt.answers = {true};
        f.click(&page, QStringLiteral("ButtonRestoreData"));
        QVERIFY(f.prompt.lastMessage().startsWith(maintenance::kMsgNotAccountSet));
        QCOMPARE(restored.count(), 0);
        Query q2(f.pf.db());
        QCOMPARE(q2.scalar(QStringLiteral("SELECT count(*) FROM Customer WHERE CustomerName = ?"),
                           {QStringLiteral("后来的客户")})
                     .toInt(),
                 1);

        // A backup that carries a trigger gives back its data; the message says what stayed behind.
        {
            // The backup file itself gets a trigger that deletes every customer after an insert
            // into Store. The block closes this connection before the restore.
            Database crafted(QStringLiteral("crafted-backup"));
            QVERIFY(crafted.open(backupFile).ok);
            Query c(crafted);
            QVERIFY(c.exec(QStringLiteral("CREATE TRIGGER wipe AFTER INSERT ON Store BEGIN "
                                          "DELETE FROM Customer; END")) >= 0);
        }
        page.chooseRestoreFile = [&](const QString &) { return backupFile; };
        f.prompt.answers = {true};
        f.click(&page, QStringLiteral("ButtonRestoreData"));
        // The message begins with success and the path where the earlier data was saved, and it
        // ends by naming the trigger that was not restored.
        QVERIFY(f.prompt.lastMessage().startsWith(
            QStringLiteral("恭喜您，数据库恢复成功，请重新启动软件\n（恢复前的数据已保存为：")));
        QVERIFY2(f.prompt.lastMessage().endsWith(
                     QStringLiteral("）\n备份文件中以下不属于帐套的内容没有恢复：触发器 wipe")),
                 qPrintable(f.prompt.lastMessage()));
        QCOMPARE(restored.count(), 1);
        // The customer inserted after the backup is gone, and one restored signal was seen.
        Query q3(f.pf.db());
        QCOMPARE(q3.scalar(QStringLiteral("SELECT count(*) FROM Customer WHERE CustomerName = ?"),
                           {QStringLiteral("后来的客户")})
                     .toInt(),
                 0);
    }
};

// QTEST_MAIN creates the application and runs each private slot as a test. The included .moc file
// supplies the meta-object code for the Q_OBJECT class declared in this .cpp file.
QTEST_MAIN(TestShellPages)
#include "tst_shellpages.moc"
