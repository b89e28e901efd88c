#pragma once
// A small account set for the card, product and stock report tests: a copy of
// the blank template with helpers that post rows by the sign rules.
#include "core/common/rowset.h"
#include "core/db/database.h"

#include <QDate>
#include <QTemporaryDir>
#include <memory>

namespace th::test {

struct Line {
    QString serial;
    double quantity; // as typed, not signed
    double amount;   // line amount, not signed
};

// Each row of a report as its texts joined by "|", to compare with expected lines.
QStringList asLines(const RowSet &set);

class BookFixture {
public:
    BookFixture();
    ~BookFixture();
    bool ok() const { return m_ok; }
    Database &db() { return *m_db; }
    QString folder() const { return m_dir.path(); }

    qint64 addProduct(const QString &serial, const QString &name, double original = 0, double priceIn = 0,
                      int warn = 0, const QString &cls = {}, const QString &type = QStringLiteral("型号"));
    qint64 addPartner(const QString &name, int type, double owe = 0, const QString &region = {},
                      const QString &power = {});
    qint64 addAccount(const QString &name, double base, const QString &power = {});
    // A goods bill of `kind` with its lines: signed StoreNumber, BillSum by the kind.
    qint64 addBill(const QString &kind, const QDate &date, const QString &user, const QList<Line> &lines,
                   const QString &state = QStringLiteral("未结算"), double deposit = 0,
                   const QString &power = {});
    // A receipt (amount > 0) or payment (amount < 0).
    qint64 addMoney(int nature, qint64 account, const QDate &date, const QString &user, double amount,
                    const QString &power = {}, qint64 bill = 0);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    bool m_ok = false;
};

} // namespace th::test
