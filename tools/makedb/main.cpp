// Writes the blank account-set template, the master database and the
// demonstration account set into a program folder.
//   th_makedb <program folder>
#include "core/db/query.h"
#include "core/db/schema.h"
#include "core/db/schemaupgrade.h"
#include "demodata.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <cstdio>

using namespace th;

namespace {

int fail(const QString &what, const Outcome &o)
{
    std::fprintf(stderr, "th_makedb: %s: %s (%s)\n", qPrintable(what), qPrintable(o.message),
                 qPrintable(o.detail));
    return 1;
}

Outcome fresh(Database &db, const QString &path, schema::Kind kind)
{
    QFile::remove(path);
    Outcome o = db.open(path, true);
    if (!o)
        return o;
    return schema::create(db, kind);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: th_makedb <program folder>\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(folder + QStringLiteral("/DataBase"));
    const QString templatePath = folder + QStringLiteral("/TallyShare.dll");
    const QString masterPath = folder + QStringLiteral("/TallyHouse.MDB");
    const QString demoPath = folder + QStringLiteral("/DataBase/软件演示帐套.ddb");

    // The demonstration set is dated up to the day it is made; opening it later
    // moves its dates up to the day of opening.
    const QDate reference = QDate::currentDate();
    Database db(QStringLiteral("makedb"));
    Outcome o = fresh(db, templatePath, schema::Kind::AccountSet);
    if (!o || !(o = schema::writeTemplateRows(db)) || !(o = schemaupgrade::upgrade(db)))
        return fail(templatePath, o);
    db.close();

    // The demonstration set starts as a byte copy of the template, as every set does.
    QFile::remove(demoPath);
    if (!QFile::copy(templatePath, demoPath))
        return fail(demoPath, Outcome::fail(QStringLiteral("cannot copy the template")));
    QFile(demoPath).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                   QFile::ReadOther);
    if (!(o = db.open(demoPath)) || !(o = demo::write(db, reference)))
        return fail(demoPath, o);
    db.close();

    if (!(o = fresh(db, masterPath, schema::Kind::Master)) || !(o = schema::writeMasterRows(db)))
        return fail(masterPath, o);
    Query q(db);
    if (q.insert(QStringLiteral("SoftData"),
                 {{"SoftDataName", QStringLiteral("软件演示帐套")},
                  {"SoftDataPath", QStringLiteral("[RunPath]\\DataBase\\软件演示帐套.ddb")},
                  {"SoftDataRemark", QStringLiteral("演示用的帐套，可随意录入和修改，体验软件的各项功能")},
                  {"SoftDataTips", QStringLiteral("演示帐套（数据日期 [XXXX] 至 [YYYY]）")},
                  {"SoftDataTime", toSqlDate(reference)},
                  {"SoftDataState", QStringLiteral("正常")}}) < 0)
        return fail(masterPath, q.outcome());
    db.close();
    return 0;
}
