// The shell's windows driven by object name: account-set chooser and form,
// navigator and sign-in, the user list and form.
#include "core/accountsets/accountsetstore.h"
#include "core/common/settings.h"
#include "core/db/query.h"
#include "core/users/userstore.h"
#include "support/shellfolder.h"
#include "ui/accountsets/tformdb.h"
#include "ui/accountsets/tformdbchose.h"
#include "ui/users/picturebutton.h"
#include "ui/users/tformlogin.h"
#include "ui/users/tformlogin2.h"
#include "ui/users/tformpower.h"
#include "ui/users/tformpower2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace th;
using th::shelltest::ProgramFolder;

namespace {

// A program folder with its context and a scripted prompt, without a main window; each test opens
// the dialog it needs on top of it.
struct Fixture {
    ProgramFolder pf;
    ScriptedPrompt prompt;
    // ctx comes after pf and prompt because members are initialised in declaration order.
    AppContext ctx{pf.db(), pf.session, prompt};
    Settings settings() const { return Settings(pf.session.settingsFile); }
    bool openDemo() { return pf.db().open(pf.path(QStringLiteral("DataBase/软件演示帐套.ddb"))).ok; }
    // A blank set: only the two fixed users.
    bool openBlank()
    {
        return pf.makeSet(QStringLiteral("DataBase/blank.ddb")) &&
               pf.db().open(pf.path(QStringLiteral("DataBase/blank.ddb"))).ok;
    }
    // Clicks the push button with the given object name inside w; QVERIFY2 puts that name in the
    // failure message when no such button exists.
    void click(QWidget *w, const char *name)
    {
        auto *b = w->findChild<QPushButton *>(QString::fromLatin1(name));
        QVERIFY2(b, name);
        b->click();
    }
    // SoftData holds one row per account set in the chooser list, so the tests compare counts
    // before and after an add or delete.
    int setRows()
    {
        Query q(pf.db());
        return q.scalar(QStringLiteral("SELECT count(*) FROM SoftData")).toInt();
    }
};

// Returns the first row whose cell in column has exactly text, or -1 if none does; rows with no
// item in that column are skipped.
int rowOf(QTableWidget *grid, int column, const QString &text)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, column) && grid->item(r, column)->text() == text)
            return r;
    return -1;
}

} // namespace

class TestShellWindows : public QObject {
    Q_OBJECT

private slots:
    // Each button that works on a chosen set has its own no-selection message.
    void chooserNeedsASelection_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("edit") << "ButtonEdit" << accountsets::kMsgNoSelectionEdit;
        QTest::newRow("delete") << "ButtonDelete" << accountsets::kMsgNoSelectionDelete;
        QTest::newRow("open") << "ButtonOpen" << accountsets::kMsgNoSelectionOpen;
    }
    void chooserNeedsASelection()
    {
        QFETCH(QString, button);
        QFETCH(QString, message);
        Fixture f;
        QVERIFY(f.pf.ok());
        TFormDBChose w(f.ctx);
        // Stubbed to report success without showing anything, so the edit button can go no further
        // than its selection check.
        w.showForm = [](const QString &, qint64) { return true; };
        // Both the selection and the current cell are cleared, so no row can count as chosen.
        w.grid()->clearSelection();
        w.grid()->setCurrentCell(-1, -1);
        f.click(&w, button.toLatin1().constData());
        QCOMPARE(f.prompt.messages(), QStringList({message}));
        // The dialog was not accepted: the message is the only effect.
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }

    void chooserOpensDemoAndRemembersIt()
    {
        Fixture f;
        QVERIFY(f.pf.ok());
        TFormDBChose w(f.ctx);
        // A fresh folder lists exactly one set, the demonstration one, with the ok state in column
        // 3.
        QCOMPARE(w.grid()->rowCount(), 1);
        QCOMPARE(w.grid()->item(0, 1)->text(), accountsets::kDemoName);
        QCOMPARE(w.grid()->item(0, 3)->text(), accountsets::kStateOk);
        w.grid()->selectRow(0);
        f.click(&w, "ButtonOpen");
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(f.prompt.messages(), QStringList());
        // The caption suffix must start with 演示帐套 and must not contain [XXXX].
        QVERIFY(!f.pf.session.captionSuffix.contains(QStringLiteral("[XXXX]")));
        QVERIFY(f.pf.session.captionSuffix.startsWith(QStringLiteral("演示帐套")));
        const QString file = f.pf.path(QStringLiteral("DataBase/软件演示帐套.ddb"));
        QCOMPARE(f.pf.db().path(), file);
        // The opened file is stored as LoginDatabase, the value the main window's automatic login
        // mode reads at the next start.
        QCOMPARE(f.settings().value(keys::kLoginDatabase), file);
    }

    void chooserRefusesLostSet()
    {
        Fixture f;
        QVERIFY(f.pf.ok());
        // Stored in the "[RunPath]\\" form with backslashes, pointing to a file that does not
        // exist; addSetRow returns the new row's index, which is positive.
        QVERIFY(f.pf.addSetRow(QStringLiteral("丢了"), QStringLiteral("[RunPath]\\DataBase\\丢了.ddb")) > 0);
        TFormDBChose w(f.ctx);
        const int row = rowOf(w.grid(), 1, QStringLiteral("丢了"));
        QVERIFY(row >= 0);
        QCOMPARE(w.grid()->item(row, 3)->text(), accountsets::kStateLost);
        w.grid()->selectRow(row);
        f.click(&w, "ButtonOpen");
        QCOMPARE(f.prompt.messages(), QStringList({accountsets::kMsgMissingFile}));
        QCOMPARE(w.result(), int(QDialog::Rejected));
        // The refused open leaves the master file as the open database.
        QCOMPARE(f.pf.db().path(), f.pf.path(QStringLiteral("TallyHouse.MDB")));
    }

    void chooserDeleteAsksFirst()
    {
        Fixture f;
        QVERIFY(f.pf.ok());
        QVERIFY(f.pf.makeSet(QStringLiteral("DataBase/乙.ddb")));
        QVERIFY(f.pf.addSetRow(QStringLiteral("乙"), QStringLiteral("[RunPath]\\DataBase\\乙.ddb")) > 0);
        TFormDBChose w(f.ctx);
        const int before = f.setRows();
        w.grid()->selectRow(rowOf(w.grid(), 1, QStringLiteral("乙")));
        // answers supplies the reply to the next question: first No, then Yes.
        f.prompt.answers = {false};
        f.click(&w, "ButtonDelete");
        QCOMPARE(f.setRows(), before);
        f.prompt.answers = {true};
        f.click(&w, "ButtonDelete");
        // Only the Yes removes a row, and exactly one.
        QCOMPARE(f.setRows(), before - 1);
        QCOMPARE(f.prompt.shown.last().title, accountsets::kMsgDeleteTitle);
        QCOMPARE(f.prompt.shown.last().text, accountsets::kMsgDeleteQuestion);
        QCOMPARE(rowOf(w.grid(), 1, QStringLiteral("乙")), -1);
        // Deleting a set removes its list row but leaves its file on disk.
        QVERIFY(QFile::exists(f.pf.path(QStringLiteral("DataBase/乙.ddb"))));
    }

    void setFormNewAndItsRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("accepted");
        // The | character is refused, the demonstration name already exists, and 新公司 is accepted.
        QTest::newRow("forbidden character") << "坏|名" << accountsets::kMsgBadName << false;
        QTest::newRow("duplicate") << accountsets::kDemoName << accountsets::kMsgNameExists << false;
        QTest::newRow("good") << "新公司" << accountsets::kMsgCreated << true;
    }
    void setFormNewAndItsRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(bool, accepted);
        Fixture f;
        QVERIFY(f.pf.ok());
        // 新增 with index 0 opens the form for a new set.
        TFormDB form(f.ctx, QStringLiteral("新增"), 0);
        QVERIFY(form.load());
        // Shown as a real path of this system, not in the stored "[RunPath]\\" form.
        const QString folder = QDir::toNativeSeparators(f.pf.path(QStringLiteral("DataBase/")));
        QCOMPARE(form.pathEdit()->text(), folder);
        QCOMPARE(form.dateEdit()->date(), QDate::currentDate());
        form.nameEdit()->insert(name); // as typed: textChanged follows every edit
        // The path follows the name as typed: for 新公司 it becomes the DataBase folder plus 新公司.ddb.
        QCOMPARE(form.pathEdit()->text(), folder + name + QStringLiteral(".ddb"));
        const int before = f.setRows();
        f.click(&form, "ButtonOK");
        QCOMPARE(f.prompt.messages(), QStringList({message}));
        QCOMPARE(form.result(), int(accepted ? QDialog::Accepted : QDialog::Rejected));
        QCOMPARE(f.setRows(), before + (accepted ? 1 : 0));
        // A file exists afterwards only for the accepted row and for the duplicate, whose file was
        // already there; e.g. 坏|名 must leave none.
        QCOMPARE(QFile::exists(f.pf.path(QStringLiteral("DataBase/") + name + QStringLiteral(".ddb"))),
                 accepted || name == accountsets::kDemoName);
    }

    void setFormEditShowsStoredRow()
    {
        Fixture f;
        QVERIFY(f.pf.ok());
        QVERIFY(f.pf.makeSet(QStringLiteral("DataBase/甲.ddb")));
        const qint64 index = f.pf.addSetRow(
            QStringLiteral("甲"), QStringLiteral("[RunPath]\\DataBase\\甲.ddb"), QStringLiteral("提示甲"));
        // The index returned by addSetRow selects the row that the 修改 form loads.
        TFormDB form(f.ctx, QStringLiteral("修改"), index);
        QVERIFY(form.load());
        QCOMPARE(form.nameEdit()->text(), QStringLiteral("甲"));
        QCOMPARE(form.pathEdit()->text(),
                 QDir::toNativeSeparators(f.pf.path(QStringLiteral("DataBase/甲.ddb"))));
        QCOMPARE(form.tipsEdit()->text(), QStringLiteral("提示甲"));
        // Renaming the set must also rename its file: 乙.ddb appears and 甲.ddb is gone.
        form.nameEdit()->setText(QStringLiteral("乙"));
        f.click(&form, "ButtonOK");
        QCOMPARE(f.prompt.messages(), QStringList({accountsets::kMsgUpdated}));
        QVERIFY(QFile::exists(f.pf.path(QStringLiteral("DataBase/乙.ddb"))));
        QVERIFY(!QFile::exists(f.pf.path(QStringLiteral("DataBase/甲.ddb"))));
    }

    void signInListSelection_data()
    {
        // lastLogin is the stored index into the user list; an index past the end or a value that
        // is not a number leaves nothing selected.
        QTest::addColumn<QString>("lastLogin"); // empty: not stored
        QTest::addColumn<QString>("selected");
        // With nothing stored, the second name, the supervisor, is chosen.
        QTest::newRow("nothing stored: second name") << "" << kUserSupervisor;
        QTest::newRow("first item") << "0" << kUserAdmin;
        QTest::newRow("third item") << "2"
                                    << "营业员";
        QTest::newRow("not an item") << "9"
                                     << "";
        QTest::newRow("not a number") << "abc"
                                      << "";
    }
    void signInListSelection()
    {
        QFETCH(QString, lastLogin);
        QFETCH(QString, selected);
        Fixture f;
        QVERIFY(f.openBlank());
        users::Input off;
        off.name = QStringLiteral("停用");
        // A disabled user is left out of the list, so 营业员 becomes the third item, index 2.
        off.enabled = false;
        QVERIFY(users::add(f.pf.db(), off).ok);
        users::Input clerk;
        clerk.name = QStringLiteral("营业员");
        QVERIFY(users::add(f.pf.db(), clerk).ok);
        if (!lastLogin.isEmpty())
            QVERIFY(f.settings().setValue(keys::kLastLogin, lastLogin));
        TFormLogin2 w(f.ctx);
        // Text left in the field must be cleared by prepare().
        w.passwordEdit()->setText(QStringLiteral("left over"));
        w.prepare();
        QCOMPARE(w.userBox()->currentText(), selected);
        QCOMPARE(w.passwordEdit()->text(), QString());
        QCOMPARE(w.userBox()->findText(QStringLiteral("停用")), -1);
        QCOMPARE(w.userBox()->isEditable(), false);
    }

    void signInChecksPassword()
    {
        Fixture f;
        QVERIFY(f.openBlank());
        users::Input clerk;
        clerk.name = QStringLiteral("营业员");
        clerk.rights.add = true;
        clerk.password = users::Input::Password::Set;
        clerk.newPassword = QStringLiteral("Pa55");
        QVERIFY(users::add(f.pf.db(), clerk).ok);
        TFormLogin2 w(f.ctx);
        w.prepare();
        w.userBox()->setCurrentIndex(w.userBox()->findText(QStringLiteral("营业员")));
        // The case differs from the stored Pa55, so the password check is case-sensitive.
        QTest::keyClicks(w.passwordEdit(), QStringLiteral("pa55"));
        f.click(&w, "ButtonOK");
        QCOMPARE(f.prompt.messages(), QStringList({users::kMsgWrongPassword}));
        QCOMPARE(w.result(), int(QDialog::Rejected));
        // After a refusal the typed password stays in the field, and nobody is signed in.
        QCOMPARE(w.passwordEdit()->text(), QStringLiteral("pa55"));
        QCOMPARE(f.pf.session.currentUser, QString());

        w.passwordEdit()->setText(QStringLiteral("Pa55"));
        f.click(&w, "ButtonOK");
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(f.pf.session.currentUser, QStringLiteral("营业员"));
        // The clerk gets only the rights set for it: add on, all-data off, and a restricted money
        // filter.
        QVERIFY(f.pf.session.rights.add);
        QVERIFY(!f.pf.session.rights.allData);
        QVERIFY(f.pf.session.moneyFilter.restricted());
        // The last login is stored as the chosen user's list index, as a decimal string.
        QCOMPARE(f.settings().value(keys::kLastLogin), QString::number(w.userBox()->currentIndex()));
    }

    // setting is whether the settings and maintenance buttons must show; state is the session
    // module value right after sign-in, which differs between the administrator and other users.
    void navigatorModuleButtons_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("setting");
        QTest::addColumn<QString>("state");
        QTest::newRow("administrator") << kUserAdmin << true << modules::kAdminSignedIn;
        QTest::newRow("clerk without settings") << "营业员" << false << modules::kUserSignedIn;
        QTest::newRow("clerk with settings") << "主管" << true << modules::kUserSignedIn;
    }
    void navigatorModuleButtons()
    {
        QFETCH(QString, user);
        QFETCH(bool, setting);
        QFETCH(QString, state);
        Fixture f;
        QVERIFY(f.openBlank());
        for (const QString &name : {QStringLiteral("营业员"), QStringLiteral("主管")}) {
            users::Input in;
            in.name = name;
            in.setting = name == QStringLiteral("主管");
            // Neither clerk has the store module, so the store button must show only for the
            // administrator.
            in.store = false;
            QVERIFY(users::add(f.pf.db(), in).ok);
        }
        TFormLogin w(f.ctx);
        w.show();
        const TFormLogin::Button modulesButtons[6] = {TFormLogin::Buy,     TFormLogin::Sell,
                                                      TFormLogin::Money,   TFormLogin::Store,
                                                      TFormLogin::Setting, TFormLogin::Maintain};
        // Before sign-in none of the six module buttons is visible, and the user label is hidden.
        for (auto b : modulesButtons)
            QVERIFY(!w.button(b)->isVisible());
        QVERIFY(w.button(TFormLogin::Title)->isVisible());
        QVERIFY(!w.button(TFormLogin::Exit)->isVisible());
        auto *who = w.findChild<QLabel *>(QStringLiteral("LabelUser"));
        QVERIFY(!who->isVisible());
        QCOMPARE(w.button(TFormLogin::SignIn)->accessibleName(), QStringLiteral("登录软件"));

        // Stands in for the sign-in window: it looks the user up by name and signs them in with
        // their stored range.
        w.showSignIn = [&] {
            Outcome o;
            const auto u = users::readByName(f.pf.db(), user, o);
            f.pf.session.signIn(u->name, u->range);
            return true;
        };
        w.signIn();
        QCOMPARE(f.pf.session.module, state);
        QVERIFY(w.isVisible());
        QVERIFY(w.button(TFormLogin::Buy)->isVisible());
        QVERIFY(w.button(TFormLogin::Sell)->isVisible());
        QCOMPARE(w.button(TFormLogin::Store)->isVisible(), user == kUserAdmin);
        QCOMPARE(w.button(TFormLogin::Setting)->isVisible(), setting);
        QCOMPARE(w.button(TFormLogin::Maintain)->isVisible(), setting);
        QVERIFY(who->isVisible());
        QCOMPARE(who->text(), QStringLiteral("当前用户：") + user);

        // A module button closes the navigator with that module.
        emit w.button(TFormLogin::Sell)->clicked();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(f.pf.session.module, modules::kSell);
    }

    // A cancelled sign-in changes nothing; a user deleted meanwhile leaves the buttons as they were.
    void navigatorKeepsStateWhenNothingChanges()
    {
        Fixture f;
        QVERIFY(f.openBlank());
        f.pf.session.signIn(kUserAdmin, QStringLiteral("新增单据"));
        f.pf.session.module = modules::kStore;
        TFormLogin w(f.ctx);
        w.show();
        // The module already in the session decides the buttons as soon as the window is shown,
        // before any sign-in.
        QVERIFY(w.button(TFormLogin::Setting)->isVisible()); // the module in force shows its buttons at once
        // A cancelled sign-in: the module and the user must stay as they were.
        w.showSignIn = [] { return false; };
        w.signIn();
        QCOMPARE(f.pf.session.module, modules::kStore);
        QCOMPARE(f.pf.session.currentUser, kUserAdmin);

        // A name that is not in the set; updating the buttons for it keeps the previous buttons
        // visible.
        f.pf.session.signIn(QStringLiteral("已删除的人"), QString());
        w.updateModuleButtons();
        QVERIFY(w.button(TFormLogin::Setting)->isVisible());
        QVERIFY(w.button(TFormLogin::Buy)->isVisible());
    }

    void navigatorBoardDetails()
    {
        Fixture f;
        QVERIFY(f.openBlank());
        TFormLogin w(f.ctx);
        w.show();
        // The blank set's supervisor has no password, so the empty-password frame is shown.
        QVERIFY(w.emptyPasswordFrame()->isVisible()); // 财务主管 has no password in the demonstration set
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("LabelEmptyPassword"))->text(),
                 QStringLiteral("密码为空"));

        // Hover: only the button under the mouse shows its highlighted picture.
        emit w.button(TFormLogin::SignIn)->hovered(w.button(TFormLogin::SignIn));
        QVERIFY(w.button(TFormLogin::SignIn)->highlighted());
        QVERIFY(w.button(TFormLogin::SignIn)->currentFile().endsWith(QStringLiteral("Res/ColorLogin.bmp")));
        // Hovering another button switches the first back to its plain picture.
        emit w.button(TFormLogin::Title)->hovered(w.button(TFormLogin::Title));
        QVERIFY(!w.button(TFormLogin::SignIn)->highlighted());
        QVERIFY(w.button(TFormLogin::SignIn)->currentFile().endsWith(QStringLiteral("Res/Login.bmp")));

        // The title gives way to the top buttons; exit leaves without a module.
        emit w.button(TFormLogin::Title)->clicked();
        QVERIFY(!w.button(TFormLogin::Title)->isVisible());
        QVERIFY(w.button(TFormLogin::Online)->isVisible());
        QVERIFY(w.button(TFormLogin::Exit)->isVisible());
        emit w.button(TFormLogin::Exit)->clicked();
        QCOMPARE(w.result(), int(QDialog::Rejected));
        // Exit rejects the navigator and leaves the module as kNone.
        QCOMPARE(f.pf.session.module, modules::kNone);

        // With a supervisor password the label goes.
        users::Input pw;
        pw.name = kUserSupervisor;
        pw.password = users::Input::Password::Set;
        pw.newPassword = QStringLiteral("x");
        Query q(f.pf.db());
        // The supervisor's PowerIndex is needed because users::update works by index.
        const qint64 index =
            q.scalar(QStringLiteral("SELECT PowerIndex FROM Power WHERE PowerName = ?"), {kUserSupervisor})
                .toLongLong();
        QVERIFY(users::update(f.pf.db(), index, pw).ok);
        // prepare() reads the users again, so the frame hides once the supervisor has a password.
        w.prepare();
        QVERIFY(!w.emptyPasswordFrame()->isVisible());
    }

    // Neither fixed user may be deleted, even after a Yes; each has its own refusal message.
    void userListRefusesFixedUsers_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("message");
        QTest::newRow("admin") << kUserAdmin << users::kMsgAdminDelete;
        QTest::newRow("supervisor") << kUserSupervisor << users::kMsgSupervisorDelete;
    }
    void userListRefusesFixedUsers()
    {
        QFETCH(QString, user);
        QFETCH(QString, message);
        Fixture f;
        QVERIFY(f.openBlank());
        TFormPower w(f.ctx);
        const int rows = w.grid()->rowCount();
        w.grid()->selectRow(rowOf(w.grid(), 0, user));
        f.prompt.answers = {true};
        f.click(&w, "ButtonDelete");
        QCOMPARE(f.prompt.messages(), QStringList({message}));
        // The refusal leaves the list unchanged.
        QCOMPARE(w.grid()->rowCount(), rows);
    }

    void userListShowsNoPasswords()
    {
        Fixture f;
        QVERIFY(f.openBlank());
        users::Input in;
        in.name = QStringLiteral("营业员");
        in.password = users::Input::Password::Set;
        in.newPassword = QStringLiteral("Secret");
        QVERIFY(users::add(f.pf.db(), in).ok);
        TFormPower w(f.ctx);
        const int row = rowOf(w.grid(), 0, in.name);
        QVERIFY(row >= 0);
        // Column 1 shows only a marker for whether a password is set, not the password itself; the
        // administrator's marker is the empty one.
        QCOMPARE(w.grid()->item(row, 1)->text(), users::kPasswordSet);
        QCOMPARE(w.grid()->item(rowOf(w.grid(), 0, kUserAdmin), 1)->text(), users::kPasswordEmpty);

        // Delete after a Yes.
        w.grid()->selectRow(row);
        f.prompt.answers = {true};
        f.click(&w, "ButtonDelete");
        // The delete asks first, and the row goes only after the Yes.
        QCOMPARE(f.prompt.shown.last().text, users::kMsgDeleteQuestion);
        QCOMPARE(rowOf(w.grid(), 0, in.name), -1);
    }

    void userFormFixedUserLocked()
    {
        Fixture f;
        QVERIFY(f.openBlank());
        Query q(f.pf.db());
        const qint64 index =
            q.scalar(QStringLiteral("SELECT PowerIndex FROM Power WHERE PowerName = ?"), {kUserSupervisor})
                .toLongLong();
        // 修改 on the supervisor's index opens the edit form for a fixed user.
        TFormPower2 form(f.ctx, QStringLiteral("修改"), index);
        QVERIFY(form.load());
        QVERIFY(!form.nameEdit()->isEnabled());
        QCOMPARE(form.passwordEdit()->echoMode(), QLineEdit::Password);
        QCOMPARE(form.passwordEdit()->text(), QString());
        // State, modules and rights are fixed; only the password may change.
        QStringList locked;
        // Collects the text of every disabled check box; the sorting on both sides makes the
        // comparison independent of layout order.
        for (QCheckBox *c : form.findChildren<QCheckBox *>())
            if (!c->isEnabled())
                locked << c->text();
        locked.sort();
        QStringList expected{QStringLiteral("用户已启用"),     QStringLiteral("采购管理"),
                             QStringLiteral("销售管理"),       QStringLiteral("财务管理"),
                             QStringLiteral("仓库管理"),       QStringLiteral("软件设置及数据维护"),
                             QStringLiteral("【新增单据】："), QStringLiteral("【修改单据】："),
                             QStringLiteral("【删除单据】："), QStringLiteral("【数据总览】："),
                             QStringLiteral("【经营报表】："), QStringLiteral("【库存盘点】：")};
        expected.sort();
        QCOMPARE(locked, expected);
        // Forcing a new name in is still refused and changes nothing.
        form.nameEdit()->setEnabled(true);
        form.nameEdit()->setText(QStringLiteral("新主管"));
        f.click(&form, "ButtonOK");
        QCOMPARE(f.prompt.messages(), QStringList({users::kMsgFixedName}));
        QCOMPARE(form.result(), int(QDialog::Rejected));
        // Changing only its password succeeds.
        form.nameEdit()->setText(kUserSupervisor);
        form.passwordEdit()->setText(QStringLiteral("new"));
        f.click(&form, "ButtonOK");
        QCOMPARE(f.prompt.lastMessage(), users::kMsgUpdated);
        std::optional<users::User> u;
        // The new password must now verify for the supervisor.
        QVERIFY(users::verify(f.pf.db(), kUserSupervisor, QStringLiteral("new"), u).ok && u);
    }

    void userFormNewDefaults()
    {
        Fixture f;
        QVERIFY(f.openBlank());
        TFormPower2 form(f.ctx, QStringLiteral("新增"), 0);
        QVERIFY(form.load());
        // Object names of the check boxes a new user starts with checked; off lists those that
        // start unchecked.
        const QStringList on = {"CheckEnabled", "CheckBuy", "CheckSell", "CheckMoney",
                                "CheckStore",   "CheckAdd", "CheckEdit", "CheckDelete"};
        const QStringList off = {"CheckSetting", "CheckAllData", "CheckReports"};
        for (const QString &n : on)
            QVERIFY2(form.check(n)->isChecked(), qPrintable(n));
        for (const QString &n : off)
            QVERIFY2(!form.check(n)->isChecked(), qPrintable(n));
        f.click(&form, "ButtonOK");
        // An empty name is refused before anything is stored.
        QCOMPARE(f.prompt.messages(), QStringList({users::kMsgEmptyName}));
        form.nameEdit()->setText(QStringLiteral("新人"));
        f.click(&form, "ButtonOK");
        QCOMPARE(f.prompt.lastMessage(), users::createdMessage(QStringLiteral("新人")));
        QCOMPARE(form.result(), int(QDialog::Accepted));
        Outcome o;
        // Of the rights boxes, only the three checked by default (add, edit and delete) end up in
        // the stored range, joined by "，".
        QCOMPARE(users::readByName(f.pf.db(), QStringLiteral("新人"), o)->range,
                 QStringLiteral("新增单据，修改单据，删除单据"));
    }
};

QTEST_MAIN(TestShellWindows)
#include "tst_shellwindows.moc"
