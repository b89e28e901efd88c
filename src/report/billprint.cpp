#include "report/billprint.h"

#include "core/common/numbers.h"
#include "core/db/query.h"
#include "core/goods/goodsbill.h"
#include "core/reports/billprintdata.h"
#include "core/reports/receiptsettings.h"

#include <QDir>
#include <cmath>

namespace th::report {

namespace {

QString frfPath(const QString &programFolder, const QString &file)
{
    return QDir(QDir(programFolder).filePath(QStringLiteral("Frf"))).filePath(file);
}

// What a printed bill calls its partner: the supplier on the purchase side,
// the customer on the sales side, and nothing on a stock adjustment, which has
// no partner.
QString partnerWord(const QString &kind)
{
    const goods::BillKind *k = goods::findKind(kind);
    if (k && k->side == goods::Side::None)
        return {};
    return k && k->side == goods::Side::Supplier ? QStringLiteral("供应商") : QStringLiteral("客户");
}

void addCompany(Variables &vars, const billprint::Company &c)
{
    vars.insert(QStringLiteral("CompanyName"), c.name);
    vars.insert(QStringLiteral("CompanyPhone"), c.phone);
    vars.insert(QStringLiteral("CompanyContact"), c.contact);
    vars.insert(QStringLiteral("CompanyAddress"), c.address);
}

RowSet oneValue(const QString &column, const QVariant &value)
{
    RowSet rs;
    rs.columns << column;
    rs.rows << QVariantList{value};
    return rs;
}

} // namespace

Outcome printGoodsBill(Database &db, const QString &programFolder, qint64 billIndex, Output output,
                       const QString &pdfPath, QWidget *parent)
{
    billprint::GoodsBill bill;
    if (Outcome o = billprint::loadGoodsBill(db, billIndex, bill); !o)
        return o;
    // The capitals are also kept in PrintBigFont as the record of the last print;
    // a set that cannot be written (read-only copy) still prints, the template gets
    // the capitals directly.
    billprint::storeCapitals(db, bill.capitals);
    billprint::Company company;
    if (Outcome o = billprint::loadCompany(db, company); !o)
        return o;
    // A style outside 1-4 prints on the first style rather than on nothing.
    QString file = billprint::templateForStyle(company.styleText);
    const QString kind = bill.header.value(0, QStringLiteral("BillKind")).toString();
    // Receipts are what a customer takes from the till; purchases print on the first style.
    const bool tillReceipt = file.startsWith(QLatin1String("Receipt"));
    if (file.isEmpty() || (tillReceipt && kind != goods::kKindSale && kind != goods::kKindSaleReturn))
        file = billprint::templateForStyle(QStringLiteral("1"));

    Job job;
    job.templatePath = frfPath(programFolder, file);
    job.title = bill.header.value(0, QStringLiteral("BillKind")).toString() + QLatin1Char(' ') +
                bill.header.value(0, QStringLiteral("BillSerial")).toString();
    job.dataSets << DataSet{QStringLiteral("Lines"), bill.lines}
                 << DataSet{QStringLiteral("Bill"), bill.header}
                 << DataSet{QStringLiteral("PrintBigFont"),
                            oneValue(QStringLiteral("BigFontValue"), bill.capitals)}
                 << DataSet{QStringLiteral("Customer"), bill.customer};
    addCompany(job.variables, company);
    job.variables.insert(QStringLiteral("MoneyCN"), bill.capitals);
    // Receipts: change given when more was paid than the total, and the set's
    // payment code and logo (a logo file that is gone prints no picture).
    const double paid = bill.header.value(0, QStringLiteral("BillMoney2")).toDouble();
    const double total = bill.header.value(0, QStringLiteral("BillSum2")).toDouble();
    job.variables.insert(QStringLiteral("ReceiptChange"), std::max(0.0, paid - total));
    job.variables.insert(QStringLiteral("ReceiptOwed"), std::max(0.0, total - paid));
    receipt::Options extras;
    if (Outcome o = tillReceipt ? receipt::load(db, extras) : Outcome::success(); !o)
        return o;
    job.variables.insert(QStringLiteral("ReceiptQr"), extras.qr);
    job.variables.insert(QStringLiteral("ReceiptQrCaption"),
                         extras.qr.isEmpty() ? QString() : QStringLiteral("扫码付款"));
    job.variables.insert(QStringLiteral("ReceiptPicture"),
                         receipt::picturePath(programFolder, extras.picture));
    const QString partner = partnerWord(kind);
    job.variables.insert(QStringLiteral("PartnerKind"), partner);
    job.variables.insert(QStringLiteral("PartnerCaption"),
                         partner.isEmpty() ? QString() : partner + QStringLiteral("："));
    return run(job, output, pdfPath, parent);
}

Outcome printMoneyBill(Database &db, const QString &programFolder, qint64 moneyIndex, Output output,
                       const QString &pdfPath, QWidget *parent)
{
    RowSet money;
    if (Outcome o = billprint::loadMoneyBill(db, moneyIndex, money); !o)
        return o;
    billprint::Company company;
    if (Outcome o = billprint::loadCompany(db, company); !o)
        return o;
    Query q(db);
    const RowSet account = q.fetch(QStringLiteral("Select AccountName From Account Where AccountIndex = ?"),
                                   {money.value(0, QStringLiteral("MoneyAccount"))});
    if (!q.outcome())
        return q.outcome();

    Job job;
    job.templatePath = frfPath(programFolder, QStringLiteral("Money.frf"));
    const QString kind = money.value(0, QStringLiteral("MoneyKind")).toString();
    job.title = kind + QLatin1Char(' ') + money.value(0, QStringLiteral("MoneySerial")).toString();
    job.dataSets << DataSet{QStringLiteral("Money"), money}
                 << DataSet{QStringLiteral("Account"),
                            account.isEmpty() ? oneValue(QStringLiteral("AccountName"), QString()) : account};
    addCompany(job.variables, company);
    job.variables.insert(QStringLiteral("MoneyCN"),
                         amountInCapitals(std::fabs(money.value(0, QStringLiteral("MoneySum")).toDouble())));
    job.variables.insert(QStringLiteral("MoneyKind"), kind);
    return run(job, output, pdfPath, parent);
}

} // namespace th::report
