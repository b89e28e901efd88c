// A few months of the demonstration shop's trading, played day by day: sales,
// returns, restocking when goods run low, deposits, cash sales, customers paying
// their debts, the shop paying its suppliers, rent, wages and small expenses.
// Stock never goes below zero and every amount follows the posting signs: goods
// in count positive, bill totals and money are positive in the shop's favour.
#include "core/common/numbers.h"
#include "core/db/query.h"
#include "demobook.h"

#include <algorithm>
#include <cmath>

namespace th::demo {

namespace {

// Bill and money kinds as stored in BillKind and MoneyKind. For goods bills, the kind alone
// decides the stock direction, the sign of the amounts and the serial prefix.
const QString kSale = QStringLiteral("销售出货单");
const QString kSaleReturn = QStringLiteral("销售退货单");
const QString kBuy = QStringLiteral("采购进货单");
const QString kBuyReturn = QStringLiteral("采购退货单");
const QString kReceipt = QStringLiteral("财务收入单");
const QString kPayment = QStringLiteral("财务支出单");
// BillState values. A bill is stored settled when it is paid in full as it is posted, or is
// switched to settled later by settle() once allocate clears its debt.
const QString kUnsettled = QStringLiteral("未结算");
const QString kSettled = QStringLiteral("已结算");

// Stored as an int in MoneyNature, so the explicit values must keep matching the partner types
// written to the Customer table (0 for supplier, 1 for customer).
enum Nature { Supplier = 0, Customer = 1, Finance = 2 };

// Every stored amount passes through this two-decimal rounding, so debts can be compared with a
// tolerance of 0.005 instead of exact zero.
double round2(double v)
{
    return roundHalfEven(v, 2);
}

// Sales and purchase returns take goods out of the shop. These are the bills whose totals count in
// the shop's favour (+1), while their store lines count negative.
bool isStockOut(const QString &kind)
{
    return kind == kSale || kind == kBuyReturn;
}

// Only called with the four goods kinds. Anything other than the first three, which means
// kBuyReturn, falls through to the last prefix.
QString prefixOf(const QString &kind)
{
    if (kind == kSale)
        return QStringLiteral("CH");
    if (kind == kSaleReturn)
        return QStringLiteral("CT");
    if (kind == kBuy)
        return QStringLiteral("JH");
    return QStringLiteral("JT");
}

// product is a position in DemoBook::products. qty is always positive here, and addBill applies
// the sign of the kind.
struct Line {
    int product;
    double qty;
    double price;
};

// An amount a partner still has to settle: a bill, or the opening debt (bill 0).
struct Debt {
    // bill 0 marks the opening debt. allocate never calls settle for it, since no such bill row
    // exists.
    qint64 bill;
    double left;
};

// Goods a partner received from the shop (or sent to it) that may come back.
struct Returnable {
    // left counts down as returns are posted. Returns only take whole units, but only while at
    // least one unit is left.
    int product;
    double left;
    double price;
};

// index stays -1 when the bill row could not be inserted.
struct PostedBill {
    qint64 index = -1;
    QString serial;
    double total = 0;
};

// Plays the whole simulation once. The in-memory stock, account balances, debts and returnable
// goods mirror every row written, so later decisions match the database. m_ok turns false on the
// first failed write and stops every loop, so run() should be called only once per object.
class Business {
public:
    // All per-partner vectors are indexed by position in the book, parallel to customers and
    // suppliers. A partner with a positive opening debt starts with one bill-0 debt, and stock and
    // balances start from the master data.
    Business(Database &db, const DemoBook &book, const QDate &reference, int days)
        : m_q(db), m_book(book), m_reference(reference), m_days(days), m_rng(0x5441'4C4C'5948'4F55ULL)
    {
        for (const DemoProduct &p : book.products)
            m_stock << p.original;
        for (const DemoAccount &a : book.accounts)
            m_balance << a.base;
        for (const DemoPartner &c : book.customers)
            m_customerDebts << (c.owe > 0 ? QList<Debt>{{0, c.owe}} : QList<Debt>{});
        for (const DemoPartner &s : book.suppliers)
            m_supplierDebts << (s.owe > 0 ? QList<Debt>{{0, s.owe}} : QList<Debt>{});
        m_sold.resize(book.customers.size());
        m_bought.resize(book.suppliers.size());
        m_lastPurchase.resize(book.suppliers.size());
    }

    Outcome run()
    {
        // Covers m_days + 1 days, from day -m_days up to and including the reference day. Within a
        // day, restocking comes after the sales, so goods sold that day can already trigger a
        // purchase. Debts are collected and paid last, so bills posted that day can already be
        // settled.
        for (int day = -m_days; day <= 0 && m_ok; ++day) {
            const QDate date = m_reference.addDays(day);
            // During the final 13 days (day -12 to 0), a low supplier is restocked with 25% chance
            // instead of 80%.
            const bool lastWeeks = day >= -12;
            // dayNumber = day + m_days runs from 0 to m_days, and finance uses it for its 30-day
            // cycle.
            finance(date, day + m_days);
            const int r = m_rng.range(1, 100);
            // The last day is the day the set opens on: the shop has been busy already.
            const int sales = day == 0 ? 3 : r <= 10 ? 0 : r <= 40 ? 1 : r <= 75 ? 2 : r <= 93 ? 3 : 4;
            for (int i = 0; i < sales && m_ok; ++i)
                sale(date);
            if (m_rng.chance(7))
                saleReturn(date);
            restock(date, lastWeeks);
            if (m_rng.chance(4))
                purchaseReturn(date);
            collectDebts(date);
            paySuppliers(date);
        }
        // On failure, reports the error held by the query of the last failed write.
        return m_ok ? Outcome::success() : m_q.outcome();
    }

private:
    // ---- writing rows -------------------------------------------------------

    static double total(const QVector<Line> &lines)
    {
        // Each line is rounded before summing, as StoreSum is, so BillSum equals the sum of its
        // StoreSum rows. For example, 3 × 6.5 gives 19.5.
        double sum = 0;
        for (const Line &l : lines)
            sum += round2(l.qty * l.price);
        return round2(sum);
    }

    // Writes the bill and its lines. `paid` is the money linked to the bill,
    // written afterwards with addMoney; BillMoney carries it with the kind's sign.
    PostedBill addBill(const QString &kind, const QDate &date, const QString &partner,
                       const QVector<Line> &lines, const QString &power, const QString &remark, double paid,
                       bool settled)
    {
        PostedBill b;
        // Serials are the kind prefix plus the date as yyMMdd. A per-stem counter, starting at 0
        // and padded to two digits, numbers the bills of the same kind on the same day: 00, 01 and
        // so on.
        const QString stem = prefixOf(kind) + date.toString(QStringLiteral("yyMMdd"));
        b.serial = nextSerial(stem + zeroPadded(m_billStems[stem]++, 2));
        b.total = total(lines);
        // Sales and purchase returns store positive totals. Purchases and sale returns store
        // negative ones, so a purchase worth 500 is written as BillSum -500.
        const double sign = isStockOut(kind) ? 1.0 : -1.0;
        // BillMoney is written as 0 when nothing was paid, otherwise as the paid amount with the
        // same sign as BillSum.
        b.index = m_q.insert(QStringLiteral("Bill"), {{"BillKind", kind},
                                                      {"BillSerial", b.serial},
                                                      {"BillCreateTime", date},
                                                      {"BillRecordTime", date},
                                                      {"BillUser", partner},
                                                      {"BillSum", sign * b.total},
                                                      {"BillMoney", paid == 0 ? 0.0 : sign * paid},
                                                      {"BillRemark", remark},
                                                      {"BillState", settled ? kSettled : kUnsettled},
                                                      {"BillPower", power}});
        // When the bill row fails, no lines are written and stock is not touched.
        if (b.index < 0) {
            m_ok = false;
            return b;
        }
        for (const Line &l : lines) {
            const DemoProduct &p = m_book.products[l.product];
            // The signed quantity goes both to StoreNumber and to m_stock, so the simulated stock
            // follows the store rows. A sale of 4 subtracts 4.
            const double signedQty = isStockOut(kind) ? -l.qty : l.qty;
            if (m_q.insert(QStringLiteral("Store"), {{"StoreBill", b.index},
                                                     {"StoreSerial", p.serial},
                                                     {"StoreClass", p.cls},
                                                     {"StoreName", p.name},
                                                     {"StoreType", p.type},
                                                     {"StoreUnit", p.unit},
                                                     {"StoreNumber", signedQty},
                                                     {"StorePrice", l.price},
                                                     {"StoreSum", round2(l.qty * l.price)},
                                                     {"StoreRemark", QString()}}) < 0) {
                m_ok = false;
                return b;
            }
            m_stock[l.product] += signedQty;
        }
        return b;
    }

    struct Money {
        QString kind;
        Nature nature;
        int account;
        qint64 bill;
        QString user, reason, type, remark, power;
        double amount;
    };

    // Receipts and payments have separate serial prefixes and per-day counters. The cash account
    // always gets the cash token. Only receipts into a non-cash account draw a random number,
    // splitting 50/50 between the two bank tokens, so the draw sequence depends on that case.
    void addMoney(const QDate &date, const Money &m)
    {
        const bool in = m.kind == kReceipt;
        const QString stem =
            (in ? QStringLiteral("SR") : QStringLiteral("ZC")) + date.toString(QStringLiteral("yyMMdd"));
        const QString serial = nextSerial(stem + zeroPadded(m_moneyStems[stem]++, 2));
        const DemoAccount &account = m_book.accounts[m.account];
        const QString token =
            account.cash ? QStringLiteral("现金")
                         : (in && m_rng.chance(50) ? QStringLiteral("转帐支票") : QStringLiteral("银行汇款"));
        // MoneySum is positive for receipts and negative for payments, while MoneyIn and MoneyOut
        // hold the unsigned amount. The same signed sum updates the simulated balance.
        const double sum = in ? m.amount : -m.amount;
        if (m_q.insert(QStringLiteral("MoneyTable"), {{"MoneyKind", m.kind},
                                                      {"MoneyNature", int(m.nature)},
                                                      {"MoneyAccount", account.index},
                                                      {"MoneyBill", m.bill},
                                                      {"MoneySerial", serial},
                                                      {"MoneyCreateTime", date},
                                                      {"MoneyRecordTime", date},
                                                      {"MoneyUser", m.user},
                                                      {"MoneyIn", in ? m.amount : 0.0},
                                                      {"MoneyOut", in ? 0.0 : m.amount},
                                                      {"MoneySum", sum},
                                                      {"MoneyReason", m.reason},
                                                      {"MoneyType", m.type},
                                                      {"MoneyToken", token},
                                                      {"MoneyRemark", m.remark},
                                                      {"MoneyPower", m.power}}) < 0)
            m_ok = false;
        m_balance[m.account] += sum;
    }

    // Only switches BillState; the bill's amounts stay as they were posted.
    void settle(qint64 bill)
    {
        if (m_q.update(QStringLiteral("Bill"), {{"BillState", kSettled}}, QStringLiteral("BillIndex"), bill) <
            0)
            m_ok = false;
    }

    // Money received from (or paid to) a partner without naming a bill settles
    // the oldest amounts first; a bill paid in full is marked settled.
    void allocate(QList<Debt> &debts, double amount)
    {
        // Debts are appended in posting order, with the opening debt first, so this clears the
        // oldest first. For example, debts [opening 300, bill 500] and an amount of 600 clear the
        // opening debt and leave 200 on the bill. Money beyond the total owed is simply dropped.
        for (Debt &d : debts) {
            if (amount < 0.005)
                break;
            const double take = std::min(d.left, amount);
            d.left = round2(d.left - take);
            amount = round2(amount - take);
            if (d.left < 0.005 && d.bill > 0)
                settle(d.bill);
        }
        // Cleared entries are removed only after the loop, so the range-for never runs over a list
        // that is shrinking.
        debts.removeIf([](const Debt &d) { return d.left < 0.005; });
    }

    static double outstanding(const QList<Debt> &debts)
    {
        double sum = 0;
        for (const Debt &d : debts)
            sum += d.left;
        return round2(sum);
    }

    // ---- accounts -----------------------------------------------------------

    int cashAccount() const
    {
        // Position of the first cash account, or 0 when none is marked cash.
        for (int i = 0; i < m_book.accounts.size(); ++i)
            if (m_book.accounts[i].cash)
                return i;
        return 0;
    }

    int receiveAccount(double amount)
    {
        // Takings under 2000 go to cash. Larger ones go to account position 1 three times in four,
        // otherwise to position 2; the master data puts the two bank accounts there.
        if (amount < 2000)
            return cashAccount();
        return m_rng.chance(75) ? 1 : 2;
    }

    // The account to pay from, keeping a float in each; -1 when none can pay.
    int payAccount(double amount, bool bankOnly = false) const
    {
        const int cash = cashAccount();
        if (!bankOnly && amount < 1000 && m_balance[cash] - amount >= 500)
            return cash;
        int best = -1;
        for (int i = 0; i < m_book.accounts.size(); ++i)
            if (i != cash && m_balance[i] - amount >= 2000 && (best < 0 || m_balance[i] > m_balance[best]))
                best = i;
        return best;
    }

    // Returns the most any bank account can spend while keeping the same 2000 float that
    // payAccount requires, or 0 if none is above it.
    double largestBankFloat() const
    {
        double best = 0;
        for (int i = 0; i < m_book.accounts.size(); ++i)
            if (!m_book.accounts[i].cash)
                best = std::max(best, m_balance[i] - 2000);
        return best;
    }

    // ---- the day's business -------------------------------------------------

    double quantityFor(const DemoProduct &p, bool bulk)
    {
        if (p.priceOut < 20)
            return bulk ? m_rng.range(20, 80) : m_rng.range(5, 30);
        if (p.priceOut < 60)
            return bulk ? m_rng.range(5, 20) : m_rng.range(2, 10);
        if (p.priceOut < 200)
            return bulk ? m_rng.range(2, 6) : m_rng.range(1, 4);
        return m_rng.range(1, 2);
    }

    // likes is matched against the first character of each serial. One time in five the pick comes
    // from the whole catalogue. The chance(20) draw happens only when some product matches.
    int pickProduct(const QString &likes)
    {
        QVector<int> liked;
        for (int i = 0; i < m_book.products.size(); ++i)
            if (likes.contains(m_book.products[i].serial.at(0)))
                liked << i;
        if (liked.isEmpty() || m_rng.chance(20))
            return m_rng.range(0, int(m_book.products.size()) - 1);
        return liked[m_rng.range(0, int(liked.size()) - 1)];
    }

    // Special prices apply to both selling and buying, keyed by partner index and product database
    // index. Without one, the catalogue's selling or buying price is used.
    double priceFor(qint64 partner, const DemoProduct &p, bool selling) const
    {
        const auto it = m_book.prices.constFind({partner, p.index});
        if (it != m_book.prices.cend())
            return *it;
        return selling ? p.priceOut : p.priceIn;
    }

    // Picks one of the given UTF-8 texts uniformly at random.
    QString pick(std::initializer_list<const char *> texts)
    {
        const int i = m_rng.range(0, int(texts.size()) - 1);
        return QString::fromUtf8(*(texts.begin() + i));
    }

    // Picks a random customer and tries 2–5 products if they buy in bulk, else 1–4. A product
    // already on the bill, or without at least one whole unit in stock, is skipped, so the bill
    // can end up with fewer lines or none.
    void sale(const QDate &date)
    {
        const int c = m_rng.range(0, int(m_book.customers.size()) - 1);
        const DemoPartner &customer = m_book.customers[c];
        QVector<Line> lines;
        const int wanted = customer.bulk ? m_rng.range(2, 5) : m_rng.range(1, 4);
        for (int i = 0; i < wanted; ++i) {
            const int p = pickProduct(customer.likes);
            if (std::any_of(lines.cbegin(), lines.cend(), [p](const Line &l) { return l.product == p; }))
                continue;
            // The quantity is capped by the whole units in stock, which keeps stock from going
            // below zero.
            const double qty =
                std::min(quantityFor(m_book.products[p], customer.bulk), std::floor(m_stock[p]));
            if (qty < 1)
                continue;
            lines << Line{p, qty, priceFor(customer.index, m_book.products[p], true)};
        }
        if (lines.isEmpty())
            return;

        const double amount = total(lines);
        const int r = m_rng.range(1, 100);
        // A customer whose name contains this fixed text pays in full 85% of the time, others 40%.
        const int fullShare = customer.name.contains(QStringLiteral("王师傅")) ? 85 : 40;
        double paid = 0;
        bool deposit = false;
        // After the full-payment share, the next 20 points give a deposit of 30–50%, rounded down
        // to tens; the rest is credit. For example, 259 at 40% gives 103.6, so a deposit of 100. A
        // deposit under 10 becomes credit.
        if (r <= fullShare) {
            paid = amount;
        } else if (r <= fullShare + 20) {
            paid = std::floor(amount * m_rng.range(30, 50) / 100.0 / 10.0) * 10.0;
            deposit = paid >= 10;
            if (!deposit)
                paid = 0;
        }
        const QString power = m_rng.chance(80) ? m_book.salesClerk : m_book.cashier;
        const QString remark =
            m_rng.chance(30) ? pick({"送货上门", "客户自提", "电话订货", "开普通发票"}) : QString();
        // Only a bill paid in full is stored settled; a deposit bill stays unsettled.
        const bool settled = paid > 0 && !deposit;
        const PostedBill b = addBill(kSale, date, customer.name, lines, power, remark, paid, settled);
        if (!m_ok)
            return;
        if (paid > 0)
            addMoney(date, {kReceipt, Customer, receiveAccount(paid), b.index, customer.name,
                            deposit ? QStringLiteral("订金") : QStringLiteral("销售收入"),
                            deposit ? QStringLiteral("订金") : QStringLiteral("货款"),
                            (deposit ? QStringLiteral("单据订金（") : QStringLiteral("现款结清（")) +
                                b.serial + QStringLiteral("）"),
                            power, paid});
        // The unpaid rest becomes a debt on this bill. In the deposit example, that is 259 - 100 =
        // 159.
        if (!settled)
            m_customerDebts[c] << Debt{b.index, round2(amount - paid)};
        // Every sold line can later be returned, at the price it was sold for.
        for (const Line &l : lines)
            m_sold[c] << Returnable{l.product, l.qty, l.price};
    }

    // Up to five random customers are tried; the first with a returnable line of at least one unit
    // is used. The return is 1 or 2 units: when less than two are left, int(min) limits it to 1.
    void saleReturn(const QDate &date)
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            const int c = m_rng.range(0, int(m_book.customers.size()) - 1);
            if (m_sold[c].isEmpty())
                continue;
            Returnable &from = m_sold[c][m_rng.range(0, int(m_sold[c].size()) - 1)];
            if (from.left < 1)
                continue;
            const DemoPartner &customer = m_book.customers[c];
            const double qty = m_rng.range(1, int(std::min(2.0, from.left)));
            from.left -= qty;
            const QVector<Line> lines{{from.product, qty, from.price}};
            const double amount = total(lines);
            // A refund is paid only when payAccount finds an account and a 50% draw succeeds.
            // Otherwise the return is set against the customer's debts, and it is simply dropped
            // if nothing is owed.
            const int account = payAccount(amount);
            const bool refund = m_rng.chance(50) && account >= 0;
            const QString remark =
                refund ? pick({"质量问题退货", "规格不符退货"}) : QStringLiteral("退货冲抵欠款");
            const PostedBill b = addBill(kSaleReturn, date, customer.name, lines, m_book.salesClerk, remark,
                                         refund ? amount : 0, true);
            if (!m_ok)
                return;
            if (refund)
                addMoney(date, {kPayment, Customer, account, b.index, customer.name,
                                QStringLiteral("其他支出"), QStringLiteral("货款"),
                                QStringLiteral("退货退款（") + b.serial + QStringLiteral("）"),
                                m_book.salesClerk, amount});
            else
                allocate(m_customerDebts[c], amount);
            return;
        }
    }

    // Each supplier is considered at most once every four days. It is due when any of its products
    // is at or below twice its warning level, and is then restocked with 80% chance, or 25% in the
    // final weeks.
    void restock(const QDate &date, bool lastWeeks)
    {
        for (int s = 0; s < m_book.suppliers.size() && m_ok; ++s) {
            if (m_lastPurchase[s].isValid() && m_lastPurchase[s].daysTo(date) < 4)
                continue;
            bool low = false;
            for (int p = 0; p < m_book.products.size(); ++p)
                if (m_book.products[p].supplier == s && m_stock[p] <= m_book.products[p].warn * 2)
                    low = true;
            if (!low || !m_rng.chance(lastWeeks ? 25 : 80))
                continue;

            const DemoPartner &supplier = m_book.suppliers[s];
            QVector<Line> lines;
            for (int p = 0; p < m_book.products.size(); ++p) {
                const DemoProduct &prod = m_book.products[p];
                // The target is the larger of the opening stock and four times the warning level.
                // For example, a product opening at 200 with warning level 50 has target 200; at
                // stock 97 it is below 60% of the target, so it orders 103, which is rounded up to
                // 105.
                const double target = std::max(prod.original, prod.warn * 4.0);
                if (prod.supplier != s || m_stock[p] >= target * 0.6)
                    continue;
                double qty = target - m_stock[p];
                if (prod.priceIn < 60)
                    qty = std::ceil(qty / 5.0) * 5.0;
                lines << Line{p, std::ceil(qty), priceFor(supplier.index, prod, false)};
            }
            // The trigger (twice the warning level) and the line filter (60% of the target)
            // differ, so a due supplier can yield no lines. In that case no bill is posted and the
            // four-day wait is not restarted.
            if (lines.isEmpty())
                continue;
            m_lastPurchase[s] = date;

            const double amount = total(lines);
            const int r = m_rng.range(1, 100);
            double paid = 0;
            bool deposit = false;
            int account = -1;
            // 35% of purchases are paid in full if some account can pay, otherwise they become
            // credit. The next 25% pay a 20–40% deposit rounded down to hundreds, but only if it
            // is at least 100 and payable.
            if (r <= 35) {
                account = payAccount(amount);
                paid = account >= 0 ? amount : 0;
            } else if (r <= 60) {
                paid = std::floor(amount * m_rng.range(20, 40) / 100.0 / 100.0) * 100.0;
                account = paid >= 100 ? payAccount(paid) : -1;
                deposit = account >= 0;
                if (!deposit)
                    paid = 0;
            }
            const bool settled = paid > 0 && !deposit;
            const QString remark =
                m_rng.chance(40) ? pick({"供应商送货", "物流到付", "月度补货"}) : QString();
            const PostedBill b =
                addBill(kBuy, date, supplier.name, lines, m_book.buyClerk, remark, paid, settled);
            if (!m_ok)
                return;
            if (paid > 0)
                addMoney(date, {kPayment, Supplier, account, b.index, supplier.name,
                                deposit ? QStringLiteral("订金") : QStringLiteral("采购支出"),
                                deposit ? QStringLiteral("订金") : QStringLiteral("货款"),
                                (deposit ? QStringLiteral("单据订金（") : QStringLiteral("现款结清（")) +
                                    b.serial + QStringLiteral("）"),
                                m_book.buyClerk, paid});
            if (!settled)
                m_supplierDebts[s] << Debt{b.index, round2(amount - paid)};
            for (const Line &l : lines)
                m_bought[s] << Returnable{l.product, l.qty, l.price};
        }
    }

    // Up to three units go back, limited by what is left on the purchase line and by whole units
    // in stock, so stock stays non-negative. Half of the returns are refunded into an account; the
    // rest are set against the supplier's debts.
    void purchaseReturn(const QDate &date)
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            const int s = m_rng.range(0, int(m_book.suppliers.size()) - 1);
            if (m_bought[s].isEmpty())
                continue;
            Returnable &from = m_bought[s][m_rng.range(0, int(m_bought[s].size()) - 1)];
            const double most = std::min({3.0, from.left, std::floor(m_stock[from.product])});
            if (most < 1)
                continue;
            const DemoPartner &supplier = m_book.suppliers[s];
            const double qty = m_rng.range(1, int(most));
            from.left -= qty;
            const QVector<Line> lines{{from.product, qty, from.price}};
            const double amount = total(lines);
            const bool refund = m_rng.chance(50);
            const PostedBill b =
                addBill(kBuyReturn, date, supplier.name, lines, m_book.buyClerk,
                        refund ? QStringLiteral("包装破损退回") : QStringLiteral("退货冲抵货款"),
                        refund ? amount : 0, true);
            if (!m_ok)
                return;
            if (refund)
                addMoney(date, {kReceipt, Supplier, receiveAccount(amount), b.index, supplier.name,
                                QStringLiteral("其他收入"), QStringLiteral("货款"),
                                QStringLiteral("退货退款（") + b.serial + QStringLiteral("）"),
                                m_book.buyClerk, amount});
            else
                allocate(m_supplierDebts[s], amount);
            return;
        }
    }

    // Each customer owing at least 200 pays with 4% chance per day, 40–90% of the debt rounded
    // down to hundreds. For example, 860 owed at 50% is 430, so 400 is paid. The receipt names no
    // bill (0), and allocate settles the oldest debts.
    void collectDebts(const QDate &date)
    {
        for (int c = 0; c < m_book.customers.size() && m_ok; ++c) {
            const double owed = outstanding(m_customerDebts[c]);
            if (owed < 200 || !m_rng.chance(4))
                continue;
            const double amount = std::floor(owed * m_rng.range(40, 90) / 100.0 / 100.0) * 100.0;
            if (amount < 100)
                continue;
            const DemoPartner &customer = m_book.customers[c];
            // The collection is booked under the customer's own salesman only when that is the
            // sales clerk; any other value falls back to the cashier.
            const QString power = customer.power == m_book.salesClerk ? customer.power : m_book.cashier;
            addMoney(date, {kReceipt, Customer, receiveAccount(amount), 0, customer.name,
                            QStringLiteral("销售收入"), QStringLiteral("货款"), QStringLiteral("收回欠款"),
                            power, amount});
            allocate(m_customerDebts[c], amount);
        }
    }

    // Each supplier owed at least 500 is paid with 8% chance per day, 50–100% of the debt rounded
    // down to hundreds. The amount is capped by the largest bank float rounded down to hundreds:
    // for example, 5200 owed at 70% gives 3600, but a float of 1850 caps it at 1800.
    void paySuppliers(const QDate &date)
    {
        for (int s = 0; s < m_book.suppliers.size() && m_ok; ++s) {
            const double owed = outstanding(m_supplierDebts[s]);
            if (owed < 500 || !m_rng.chance(8))
                continue;
            double amount = std::floor(owed * m_rng.range(50, 100) / 100.0 / 100.0) * 100.0;
            amount = std::min(amount, std::floor(largestBankFloat() / 100.0) * 100.0);
            if (amount < 100)
                continue;
            // Only bank accounts pay suppliers. The cap above normally leaves one able to pay, and
            // when none can, the payment is skipped.
            const int account = payAccount(amount, true);
            if (account < 0)
                continue;
            const DemoPartner &supplier = m_book.suppliers[s];
            addMoney(date, {kPayment, Supplier, account, 0, supplier.name, QStringLiteral("采购支出"),
                            QStringLiteral("货款"), QStringLiteral("支付货款"), m_book.buyClerk, amount});
            allocate(m_supplierDebts[s], amount);
        }
    }

    // An expense that no account can pay is skipped without a row.
    void expense(const QDate &date, const char *user, const char *reason, const QString &remark,
                 double amount, bool bankOnly)
    {
        const int account = payAccount(amount, bankOnly);
        if (account < 0)
            return;
        addMoney(date, {kPayment, Finance, account, 0, QString::fromUtf8(user), QString::fromUtf8(reason),
                        QStringLiteral("费用"), remark, m_book.cashier, amount});
    }

    // Rent, wages and bills of the shop itself: money of no partner.
    void finance(const QDate &date, int dayNumber)
    {
        const int inMonth = dayNumber % 30;
        const QString month = QString::number(date.month());
        const QString lastMonth = QString::number(date.addMonths(-1).month());
        if (inMonth == 1)
            expense(date, "房东刘先生", "房租水电", month + QStringLiteral("月店面房租"), 3000, true);
        if (inMonth == 6)
            expense(date, "杭州供电局", "房租水电", lastMonth + QStringLiteral("月电费"),
                    m_rng.range(380, 650), false);
        if (inMonth == 8)
            expense(date, "杭州水务集团", "房租水电", lastMonth + QStringLiteral("月水费"),
                    m_rng.range(60, 120), false);
        if (inMonth == 15)
            expense(date, "本店员工", "员工工资", lastMonth + QStringLiteral("月工资"), 8000, true);
        // Freight now and then, and always on the last day, so that the finance module
        // opens on a day with money of the shop's own as well as partners' money.
        if (m_rng.chance(4))
            expense(date, "德邦物流", "运杂费", QStringLiteral("进货运费"), m_rng.range(30, 150), false);
        else if (dayNumber == m_days)
            expense(date, "德邦物流", "运杂费", QStringLiteral("进货运费"), 85, false);
        // Takings above the float go to the bank once a week.
        const int cash = cashAccount();
        // Every seventh day, cash over 8000 is moved to account position 1, keeping at least 5000.
        // For example, 9340 in cash moves 4300 and leaves 5040. It is written as a payment from
        // cash and a receipt into the bank, so both balances stay in step.
        if (dayNumber % 7 == 3 && m_balance[cash] > 8000) {
            const double amount = std::floor((m_balance[cash] - 5000) / 100.0) * 100.0;
            const QString bank = m_book.accounts[1].name;
            addMoney(date,
                     {kPayment, Finance, cash, 0, bank, QStringLiteral("其他支出"), QStringLiteral("其他"),
                      QStringLiteral("现金存入") + bank, m_book.cashier, amount});
            addMoney(date, {kReceipt, Finance, 1, 0, m_book.accounts[cash].name, QStringLiteral("其他收入"),
                            QStringLiteral("其他"), QStringLiteral("现金存入"), m_book.cashier, amount});
        }
        // About one day in fifty brings a small other income of 45–150 into cash.
        if (m_rng.chance(2)) {
            addMoney(date, {kReceipt, Finance, cashAccount(), 0, QStringLiteral("废品回收站"),
                            QStringLiteral("其他收入"), QStringLiteral("其他"),
                            QStringLiteral("纸箱废品回收"), m_book.cashier, double(m_rng.range(45, 150))});
        }
    }

    Query m_q;
    // Only a reference: the book must outlive the Business object.
    const DemoBook &m_book;
    QDate m_reference;
    int m_days;
    DemoRandom m_rng;
    bool m_ok = true;

    // The next vectors are parallel to the book: stock by product position, balances by account
    // position, and debts, returnables and last purchase dates by partner position.
    QVector<double> m_stock;
    QVector<double> m_balance;
    QVector<QList<Debt>> m_customerDebts, m_supplierDebts;
    QVector<QList<Returnable>> m_sold, m_bought;
    QVector<QDate> m_lastPurchase;
    // Per-stem serial counters; a new stem starts at 0 because QHash::operator[] inserts a default
    // int.
    QHash<QString, int> m_billStems, m_moneyStems;
};

} // namespace

// Runs the simulation on a temporary Business. Nothing is committed here; the caller owns the
// transaction.
Outcome writeBusiness(Database &db, const DemoBook &book, const QDate &reference, int days)
{
    return Business(db, book, reference, days).run();
}

} // namespace th::demo
