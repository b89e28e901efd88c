// Round trips and wall time of everyday actions on a server set, through a
// proxy that holds each direction for a fixed time, as a shop's network would:
//   - opening the set from the program's list of sets, as a station does (the
//     goal), and step by step (connect, upgrade check, recycle-bin purge,
//     unfinished bills, each on its own);
//   - a bill line: its write and the bill window's re-read of its lines;
//   - a whole 10-line bill: the first line (which makes the bill), nine more, the save;
//   - a card page (the customers' figures).
// Each is counted twice: on the wire by the proxy, and by the connection's own
// count of the statements it sent. The goals: a line in at most 4 round trips,
// opening in at most 10, a 10-line bill in at most 0.8 s at a 20 ms round trip.
//
//   bench_roundtrips [delay ms per direction ...]     (default: 0 10 20)
//
// A delay of 10 ms per direction is a round trip of 20 ms. The server is the
// one TH_PG_DIR names, or a throw-away one (see benchserver.h).
#include "benchserver.h"
#include "benchtiming.h"
#include "core/accountsets/accountsetstore.h"
#include "core/cards/cardservice.h"
#include "core/db/schemaupgrade.h"
#include "core/db/serveradmin.h"
#include "core/goods/goodsbillservice.h"
#include "core/goods/unfinishedbills.h"
#include "core/history/recyclebin.h"
#include "delayproxy.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

using namespace th;

namespace {

[[noreturn]] void die(const QString &what, const Outcome &o = Outcome::success())
{
    std::fprintf(stderr, "bench_roundtrips: %s %s %s\n", qPrintable(what), qPrintable(o.message),
                 qPrintable(o.detail));
    std::exit(1);
}

// The password of the bench's server role, from the server folder's pgpass.
QString serverPassword()
{
    QFile f(QDir(qEnvironmentVariable("TH_PG_DIR")).filePath(QStringLiteral("pgpass")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readLine()).trimmed().section(QLatin1Char(':'), 4);
}

struct Measure {
    long wire = 0;  // round trips the proxy saw
    qint64 own = 0; // round trips the connection counted
    double ms = 0;  // wall time
};

class Run {
public:
    Run(bench::DelayProxy &proxy, Database &db) : m_proxy(proxy), m_db(db)
    {
        m_wire = proxy.roundTrips();
        m_own = db.roundTrips();
        m_start = th::bench::wallMs();
    }
    Measure done() const
    {
        return {m_proxy.roundTrips() - m_wire, m_db.roundTrips() - m_own, th::bench::wallMs() - m_start};
    }

private:
    bench::DelayProxy &m_proxy;
    Database &m_db;
    long m_wire;
    qint64 m_own;
    double m_start;
};

// `goal` names the goal of the line, if it has one, and `met` tells whether
// this run met it.
void report(const char *what, const Measure &m, int delay, const char *goal = "", bool met = true)
{
    std::printf("%-34s %4d ms %6ld %6lld %9.1f ms  %s%s\n", what, delay, m.wire,
                static_cast<long long>(m.own), m.ms, goal,
                *goal == 0 ? ""
                : met      ? " (met)"
                           : " (NOT MET)");
}

goods::BillHeader header()
{
    goods::BillHeader h;
    h.kind = QStringLiteral("销售出货单");
    h.date = QDate::currentDate();
    h.partner = QStringLiteral("客户甲");
    h.state = QStringLiteral("未结算");
    return h;
}

goods::LineInput line(int n)
{
    goods::LineInput l;
    l.serial = QStringLiteral("A1");
    l.name = QStringLiteral("螺丝");
    l.type = QStringLiteral("M3");
    l.unit = QStringLiteral("盒");
    l.quantity = QString::number(n + 1);
    l.price = QStringLiteral("3");
    l.amount = goods::GoodsBillService::lineAmount(l.quantity, l.price);
    return l;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<int> delays;
    for (int i = 1; i < argc; ++i)
        delays << QString::fromLocal8Bit(argv[i]).toInt();
    if (delays.isEmpty())
        delays = {0, 10, 20};

    ServerLocation where = th::bench::serverToUse("bench_roundtrips");
    where.database = QStringLiteral("thrt_") + QUuid::createUuid().toString(QUuid::Id128);
    const QString templateFile =
        QDir(QStringLiteral(TH_STAGE_DIR)).filePath(QStringLiteral("TallyShare.dll"));
    if (const Outcome o = serveradmin::createAccountSet(where, {}, templateFile); !o)
        die(QStringLiteral("making the set"), o);
    testengine::dropAtExit(where);
    {
        Database owner(QStringLiteral("bench-owner"));
        if (const Outcome o = owner.openServer(where); !o)
            die(QStringLiteral("opening the set"), o);
        Query q(owner);
        q.insert(QStringLiteral("Customer"),
                 {{"CustomerType", 1}, {"CustomerName", QStringLiteral("客户甲")}});
        q.insert(QStringLiteral("Product"), {{"ProductSerial", QStringLiteral("A1")},
                                             {"ProductClass", QStringLiteral("五金")},
                                             {"ProductName", QStringLiteral("螺丝")},
                                             {"ProductType", QStringLiteral("M3")},
                                             {"ProductUnit", QStringLiteral("盒")},
                                             {"ProductPriceIn", 2.0},
                                             {"ProductPriceOut", 3.0}});
        if (const Outcome o = schemaupgrade::upgrade(owner); !o)
            die(QStringLiteral("upgrading the set"), o);
    }

    // The proxy forwards to the server's socket (or its TCP port).
    const bool socket = where.host.startsWith(QLatin1Char('/'));
    const std::string target =
        socket ? QStringLiteral("%1/.s.PGSQL.%2").arg(where.host).arg(where.port).toStdString()
               : std::string();
    bench::DelayProxy proxy(target, socket ? 0 : where.port, 0);
    if (!proxy.start())
        die(QStringLiteral("the proxy cannot listen"));
    ServerLocation through = where;
    through.host = QStringLiteral("127.0.0.1");
    through.port = proxy.port();
    const QString settingsDir = QDir::tempPath();

    // The program's list of sets, with this set in it as a station lists it.
    QTemporaryDir masterDir;
    Session session;
    session.setProgramFolder(QStringLiteral(TH_STAGE_DIR));
    Database master(QStringLiteral("bench-master"));
    const QString masterFile = masterDir.filePath(QStringLiteral("TallyHouse.MDB"));
    if (!QFile::copy(QDir(QStringLiteral(TH_STAGE_DIR)).filePath(QStringLiteral("TallyHouse.MDB")),
                     masterFile) ||
        !QFile(masterFile).setPermissions(QFile::ReadOwner | QFile::WriteOwner) || !master.open(masterFile))
        die(QStringLiteral("the list of sets"));
    accountsets::Input listed;
    listed.name = QStringLiteral("门店");
    listed.path = through.toText();
    listed.password = serverPassword();
    listed.created = QDate::currentDate();
    if (const Outcome o = accountsets::join(master, listed); !o)
        die(QStringLiteral("listing the set"), o);
    qint64 listedIndex = 0;
    {
        Query q(master);
        listedIndex = q.scalar(QStringLiteral("SELECT SoftDataIndex FROM SoftData WHERE SoftDataName = ?"),
                               {listed.name}, 0)
                          .toLongLong();
    }

    std::printf("%-34s %7s %6s %6s %12s\n", "action", "delay", "wire", "own", "wall");
    for (const int delay : delays) {
        proxy.setDelay(delay);
        Database db(QStringLiteral("bench-station"));
        db.setPassword(serverPassword());
        {
            Run r(proxy, db);
            if (const Outcome o = db.openServer(through); !o)
                die(QStringLiteral("opening through the proxy"), o);
            if (const Outcome o = schemaupgrade::upgrade(db); !o)
                die(QStringLiteral("upgrade check"), o);
            bin::purgeOnOpen(db, QDir(settingsDir).filePath(QStringLiteral("bench_roundtrips.ini")));
            Outcome o;
            goods::drafts::unfinished(db, o);
            report("opening it step by step", r.done(), delay);
        }
        {
            // As the program opens it from its list: the connection, the
            // set's tables, the upgrade check and the recycle bin's.
            const QString listPath = master.path();
            Run r(proxy, master);
            accountsets::Opened opened;
            if (const Outcome o = accountsets::open(master, session, listedIndex, QDate::currentDate(),
                                                    opened, serverPassword());
                !o)
                die(QStringLiteral("opening from the list"), o);
            const Measure m = r.done();
            report("opening it from the list", m, delay, "goal <= 10", m.wire <= 10);
            master.setPassword(QString());
            if (!master.open(listPath))
                die(QStringLiteral("the list again"));
        }
        for (int bill = 0; bill < 2; ++bill) {
            // The second bill runs on the statements the first one left prepared.
            Run whole(proxy, db);
            goods::GoodsBillService s(db);
            qint64 index = 1;
            const goods::BillHeader h = header();
            {
                Run r(proxy, db);
                if (const Outcome o = s.addLine(index, h, line(0)); !o)
                    die(QStringLiteral("first line"), o);
                Outcome read;
                s.lines(index, read);
                if (bill == 1)
                    report("first line (makes the bill)", r.done(), delay);
            }
            for (int n = 1; n < 10; ++n) {
                Run r(proxy, db);
                if (const Outcome o = s.addLine(index, h, line(n)); !o)
                    die(QStringLiteral("line"), o);
                Outcome read;
                s.lines(index, read);
                if (bill == 1 && n == 5) {
                    const Measure lineDone = r.done();
                    report("a bill line (write, re-read)", lineDone, delay, "goal <= 4", lineDone.wire <= 4);
                }
            }
            {
                Run r(proxy, db);
                if (const Outcome o = s.saveNew(index, h); !o)
                    die(QStringLiteral("save"), o);
                if (bill == 1)
                    report("saving the bill", r.done(), delay);
            }
            if (bill == 1) {
                const Measure all = whole.done();
                report("a 10-line bill in all", all, delay,
                       delay == 10 ? "goal <= 800 ms at 10 ms each way" : "", all.ms <= 800);
            }
        }
        {
            Session session;
            Run r(proxy, db);
            Outcome o;
            cards::partnerFigures(db, session, true, QDate::currentDate(), o);
            if (!o)
                die(QStringLiteral("card page"), o);
            report("customer card page", r.done(), delay);
        }
        db.close();
    }
    proxy.stop();
    return 0;
}
