#pragma once
// A program folder for the card page and product window tests: a blank account
// set copied from the staged template, the staged pictures, a signed-in process
// state, a scripted prompt and the context the windows take.
#include "core/common/numbers.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/products/productsearch.h"
#include "core/session/session.h"
#include "ui/shared/appcontext.h"
#include "ui/shared/prompt.h"

#include <QAtomicInt>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace th::cardstest {

class UiBook {
public:
    UiBook()
    {
        static QAtomicInt counter;
        m_db = std::make_unique<Database>(QStringLiteral("cardsui%1").arg(counter.fetchAndAddRelaxed(1)));
        const QString stage = QStringLiteral(TH_STAGE_DIR);
        const QString set = m_dir.filePath(QStringLiteral("book.ddb"));
        m_ok = QFile::copy(stage + QStringLiteral("/TallyShare.dll"), set);
        QFile(set).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        session.setProgramFolder(m_dir.path());
        session.signIn(QStringLiteral("管理员"),
                       QStringLiteral("新增单据，修改单据，删除单据，数据总览，经营报表"));
        session.workingDate = QDate(2026, 3, 15);
        // Search texts are kept per process state; a new one may reuse an old address.
        products::rememberedSearch(session) = {};
        if (m_ok)
            m_ok = m_db->open(set).ok;
        if (m_ok) {
            Query q(*m_db);
            q.exec(QStringLiteral("PRAGMA synchronous = OFF"));
        }
        ctx = std::make_unique<AppContext>(AppContext{*m_db, session, prompt});
        // The last product number lives in this folder, not on the machine.
        qputenv("TALLYHOUSE_MACHINE_DIR", m_dir.filePath(QStringLiteral("machine")).toUtf8());
        qputenv("TALLYHOUSE_USER_DIR", m_dir.filePath(QStringLiteral("user")).toUtf8());
    }

    // Copies the staged pictures and report templates into the folder, for the
    // tests that load them.
    void copyAssets()
    {
        const QString stage = QStringLiteral(TH_STAGE_DIR);
        for (const QString &sub : {QStringLiteral("Res"), QStringLiteral("Frf")}) {
            QDir().mkpath(m_dir.filePath(sub));
            QDirIterator it(stage + QLatin1Char('/') + sub, QDir::Files);
            while (it.hasNext()) {
                it.next();
                QFile::copy(it.filePath(), m_dir.filePath(sub + QLatin1Char('/') + it.fileName()));
            }
        }
    }

    bool ok() const { return m_ok; }
    Database &db() { return *m_db; }
    QString folder() const { return m_dir.path(); }

    qint64 insert(const QString &table, const ColumnValues &values)
    {
        Query q(*m_db);
        return q.insert(table, values);
    }
    qint64 product(const QString &serial, const QString &name, double original = 0, int warn = 0,
                   const QString &cls = {})
    {
        return insert(QStringLiteral("Product"), {{"ProductSerial", serial},
                                                  {"ProductName", name},
                                                  {"ProductType", QStringLiteral("标准")},
                                                  {"ProductClass", cls},
                                                  {"ProductOriginal", original},
                                                  {"ProductPriceIn", 2.0},
                                                  {"ProductWarnNum", warn}});
    }
    qint64 partner(const QString &name, int type)
    {
        return insert(QStringLiteral("Customer"), {{"CustomerName", name}, {"CustomerType", type}});
    }
    // One goods bill with one line, signed by its kind.
    qint64 bill(const QString &kind, const QDate &date, const QString &user, const QString &serial,
                double qty, double amount)
    {
        const bool in = kind == QStringLiteral("采购进货单") || kind == QStringLiteral("销售退货单");
        const qint64 b = insert(QStringLiteral("Bill"), {{"BillKind", kind},
                                                         {"BillSerial", QStringLiteral("X")},
                                                         {"BillCreateTime", date},
                                                         {"BillUser", user},
                                                         {"BillSum", in ? -amount : amount},
                                                         {"BillState", QStringLiteral("未结算")}});
        insert(QStringLiteral("Store"), {{"StoreBill", b},
                                         {"StoreSerial", serial},
                                         {"StoreNumber", in ? qty : -qty},
                                         {"StoreSum", amount}});
        return b;
    }

    Session session;
    ScriptedPrompt prompt;
    std::unique_ptr<AppContext> ctx;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    bool m_ok = false;
};

} // namespace th::cardstest
