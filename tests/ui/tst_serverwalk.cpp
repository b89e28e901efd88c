// Two stations on one server account set, through the windows a shop would use:
// the set is made on the server from the account-set form, both stations enter
// a bill at the same time, each sees the other's bill after a refresh, an edit
// that crosses another station's is refused with the input kept, and the
// demonstration set goes up to the server and back with equal figures.
#include "core/accountsets/accountsetstore.h"
#include "core/db/query.h"
#include "core/db/rowstamp.h"
#include "core/db/serveradmin.h"
#include "core/goods/goodsbillservice.h"
#include "core/maintenance/maintenance.h"
#include "core/partners/partnerservice.h"
#include "core/products/productservice.h"
#include "core/support/testengine.h"
#include "support/shellfolder.h"
#include "ui/accountsets/tformdb.h"
#include "ui/cards/cardpage.h"
#include "ui/cards/cardwidget.h"
#include "ui/goods/tformbuysell.h"
#include "ui/maintenance/maintenancepage.h"
#include "ui/shared/appcontext.h"
#include "ui/shared/serverfields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSpinBox>
#include <QUuid>
#include <QtTest>
#include <memory>

using namespace th;
using namespace th::goods;

namespace {

// With TH_WALK_SHOTS naming a folder, each screen of the walk is saved there.
void shot(QWidget *w, const QString &name)
{
    const QString folder = qEnvironmentVariable("TH_WALK_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QVERIFY(w->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

template <typename T> T *child(QWidget &w, const char *name)
{
    return w.findChild<T *>(QString::fromLatin1(name));
}

ServerLocation freshLocation()
{
    auto where = testengine::server();
    if (!where)
        return {};
    where->database = QStringLiteral("walk_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    return *where;
}

// One program window's state on the set: its own connection, user and prompt.
struct Station {
    Database db;
    Session session;
    ScriptedPrompt prompt;
    std::unique_ptr<AppContext> ctx;

    Station(const QString &name, const QString &set, const QString &programFolder) : db(name)
    {
        if (!db.open(set).ok)
            return;
        session.setProgramFolder(programFolder);
        session.signIn(kUserAdmin, Rights{true, true, true, true, true}.toRange());
        session.module = modules::kSell;
        session.partnerType = 1;
        session.workingDate = QDate::currentDate();
        ctx = std::make_unique<AppContext>(AppContext{db, session, prompt});
    }
};

// One line typed and posted in an open sale window, not yet saved.
void enterLine(TFormBuySell &w, const QString &quantity)
{
    auto *partner = child<QComboBox>(w, "ComboPartner");
    partner->setCurrentIndex(partner->findText(QStringLiteral("城东五金店")));
    QCOMPARE(partner->currentText(), QStringLiteral("城东五金店"));
    child<QLineEdit>(w, "EditLineSerial")->setText(QStringLiteral("P001")); // fills name and price
    QCOMPARE(child<QLineEdit>(w, "EditLinePrice")->text(), QStringLiteral("20"));
    child<QLineEdit>(w, "EditLineNumber")->setText(quantity);
    w.addLine();
    QVERIFY(w.billIndex > 1);
}

} // namespace

class TestServerWalk : public QObject {
    Q_OBJECT

private slots:
    void twoStationsOnOneServerSet()
    {
        shelltest::ProgramFolder folder;
        QVERIFY(folder.ok());
        ScriptedPrompt chooserPrompt;
        AppContext chooser{folder.db(), folder.session, chooserPrompt};

        // "帐套新增" with the server ticked makes the database on the server.
        const ServerLocation where = freshLocation();
        QVERIFY(where.isComplete());
        TFormDB form(chooser, QStringLiteral("新增"), 0);
        QVERIFY(form.load());
        form.show();
        form.nameEdit()->setText(QStringLiteral("门店共用帐套"));
        form.serverCheck()->setChecked(true);
        ServerFields *fields = form.serverFields();
        fields->hostEdit()->setText(where.host);
        fields->portEdit()->setValue(where.port);
        fields->databaseEdit()->setText(where.database);
        fields->userEdit()->setText(where.user);
        shot(&form, QStringLiteral("1-new-server-set"));
        form.save();
        testengine::dropAtExit(where);
        QVERIFY2(form.result() == QDialog::Accepted, qPrintable(chooserPrompt.lastMessage()));
        const QString set = where.toText();
        QCOMPARE(Query(folder.db())
                     .scalar(QStringLiteral("Select count(*) From SoftData Where SoftDataPath = ?"), {set}, 0)
                     .toInt(),
                 1);

        // The office computer has a list of its own: the same form joins the set
        // that the counter made, after asking, and changes nothing on the server.
        shelltest::ProgramFolder office;
        QVERIFY(office.ok());
        ScriptedPrompt officePrompt;
        AppContext officeChooser{office.db(), office.session, officePrompt};
        TFormDB join(officeChooser, QStringLiteral("新增"), 0);
        QVERIFY(join.load());
        join.nameEdit()->setText(QStringLiteral("门店共用帐套"));
        join.serverCheck()->setChecked(true);
        join.serverFields()->hostEdit()->setText(where.host);
        join.serverFields()->portEdit()->setValue(where.port);
        join.serverFields()->databaseEdit()->setText(where.database);
        join.serverFields()->userEdit()->setText(where.user);
        officePrompt.answers = {true};
        join.save();
        QCOMPARE(officePrompt.shown.first().text,
                 accountsets::kQuestionJoin.arg(where.server(), where.database));
        QCOMPARE(officePrompt.lastMessage(), accountsets::kMsgJoined);
        QCOMPARE(Query(office.db())
                     .scalar(QStringLiteral("Select count(*) From SoftData Where SoftDataPath = ?"), {set}, 0)
                     .toInt(),
                 1);

        Station a(QStringLiteral("counter"), set, folder.folder()),
            b(QStringLiteral("office"), set, folder.folder());
        QVERIFY(a.ctx && b.ctx);
        products::ProductInput lamp;
        lamp.serial = QStringLiteral("P001");
        lamp.name = QStringLiteral("台灯");
        lamp.priceOut = QStringLiteral("20");
        lamp.productClass = QStringLiteral("灯具");
        lamp.type = QStringLiteral("LED");
        lamp.unit = QStringLiteral("台");
        const Outcome added = products::add(a.db, lamp);
        QVERIFY2(added.ok, qPrintable(added.message + added.detail));
        partners::PartnerInput shop;
        shop.name = QStringLiteral("城东五金店");
        QVERIFY(partners::add(a.db, a.session, shop).ok);

        // Both windows are open at once. The first line fixes each bill's number, so
        // the second window takes the next free one there and then; neither is refused.
        TFormBuySell billA(*a.ctx), billB(*b.ctx);
        for (TFormBuySell *w : {&billA, &billB}) {
            w->kind = kKindSale;
            QVERIFY(w->load());
            w->show();
        }
        enterLine(billA, QStringLiteral("2"));
        enterLine(billB, QStringLiteral("3"));
        const QString numberA = child<QLineEdit>(billA, "EditSerial")->text();
        const QString numberB = child<QLineEdit>(billB, "EditSerial")->text();
        QVERIFY2(numberA != numberB, qPrintable(numberA));
        shot(&billB, QStringLiteral("2-counter-took-next-number"));
        billA.saveBill();
        QCOMPARE(a.prompt.lastMessage(), kMsgSavedNew);
        billB.saveBill();
        QCOMPARE(b.prompt.lastMessage(), kMsgSavedNew);
        QCOMPARE(
            Query(a.db)
                .scalar(QStringLiteral("Select count(Distinct BillSerial) From Bill Where BillIndex > 1"), {},
                        0)
                .toInt(),
            2);

        // Each station's bill page shows both bills after a refresh.
        CardPage pageA(CardPage::GoodsBills, *a.ctx);
        pageA.resize(900, 640);
        pageA.reload();
        pageA.show();
        QStringList shown; // the counter's 2 x 20 and the office's 3 x 20
        for (int i = 0; i < CardPage::kCardCount; ++i)
            if (pageA.card(i)->isVisible()) {
                for (int line = 0; line < 3; ++line)
                    shown << pageA.card(i)->value(line);
                shown << pageA.card(i)->corner();
            }
        QVERIFY2(shown.contains(QStringLiteral("40 元")) && shown.contains(QStringLiteral("60 元")),
                 qPrintable(shown.join(QLatin1Char(','))));
        shot(&pageA, QStringLiteral("3-counter-sees-both-bills"));

        // The office changes a line of the counter's bill while the counter has it open.
        TFormBuySell editA(*a.ctx), editB(*b.ctx);
        for (TFormBuySell *w : {&editA, &editB}) {
            w->mode = kModeEdit;
            w->billIndex = billA.billIndex;
            QVERIFY(w->load());
            w->show();
        }
        child<QLineEdit>(editB, "EditLineNumber")->setText(QStringLiteral("5"));
        editB.changeLine(); // posted at once: 5 x 20
        child<QLineEdit>(editA, "EditRemark")->setText(QStringLiteral("柜台备注"));
        editA.saveBill();
        QCOMPARE(a.prompt.lastMessage(), rowstamp::kMsgChangedElsewhere);
        QVERIFY(editA.isVisible());
        QCOMPARE(child<QLineEdit>(editA, "EditRemark")->text(), QStringLiteral("柜台备注"));
        shot(&editA, QStringLiteral("4-counter-refused"));
        QCOMPARE(Query(a.db)
                     .scalar(QStringLiteral("Select BillSum From Bill Where BillIndex = ?"),
                             {billA.billIndex}, 0.0)
                     .toDouble(),
                 100.0);

        // The demonstration file set up to a new server database and back into a file.
        Database demo(QStringLiteral("demo"));
        QVERIFY(demo.open(folder.path(QStringLiteral("DataBase/软件演示帐套.ddb"))).ok);
        ScriptedPrompt demoPrompt;
        AppContext demoCtx{demo, folder.session, demoPrompt};
        MaintenancePage upload(demoCtx);
        const ServerLocation up = freshLocation();
        upload.askServer = [&up](ServerLocation &to, QString &password) {
            to = up;
            password.clear();
            return true;
        };
        upload.upload();
        testengine::dropAtExit(up);
        QCOMPARE(demoPrompt.lastMessage(), maintenance::kMsgUploadDone.arg(up.server(), up.database));

        Database onServer(QStringLiteral("demo-server"));
        QVERIFY(onServer.open(up.toText()).ok);
        ScriptedPrompt serverPrompt;
        AppContext serverCtx{onServer, folder.session, serverPrompt};
        MaintenancePage download(serverCtx);
        const QString back = folder.path(QStringLiteral("demo-back.ddb"));
        download.chooseBackupFile = [&back](const QString &, const QString &) { return back; };
        download.backup();
        QCOMPARE(serverPrompt.lastMessage(),
                 maintenance::kMsgDownloadDone.arg(QDir::toNativeSeparators(back)));
        Database copy(QStringLiteral("demo-back"));
        QVERIFY(copy.open(back).ok);
        Outcome o;
        const QStringList original = serveradmin::fingerprint(demo, o);
        QVERIFY(o.ok && !original.isEmpty());
        QCOMPARE(serveradmin::fingerprint(onServer, o), original);
        QCOMPARE(serveradmin::fingerprint(copy, o), original);
    }
};

QTEST_MAIN(TestServerWalk)
#include "tst_serverwalk.moc"
