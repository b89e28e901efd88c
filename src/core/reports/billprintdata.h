#pragma once
// What a printed goods or money bill is filled with: the bill header and lines,
// the company lines and the chosen bill style, read with bound values.
#include "core/common/outcome.h"
#include "core/common/rowset.h"
#include "core/db/database.h"

#include <QString>

namespace th::billprint {

inline const QString kMsgBillNotFound = QStringLiteral("找不到要打印的单据");

struct GoodsBill {
    RowSet header;    // BillIndex, BillKind, BillSerial, BillCreateTime, BillUser, BillMoney2 (deposit),
                      // BillSum2 (total), LeftMoney (outstanding), BillPower, BillRemark — all unsigned
    RowSet lines;     // StoreIndex, StoreSerial, StoreName, StoreType, StoreUnit, StoreNumber2, StorePrice,
                      // StoreSum, StoreRemark, ordered by StoreSerial
    RowSet customer;  // the partner's Customer row (none for a name not on file)
    QString capitals; // the unsigned total in capital numerals
};

// Header, lines, partner and total in capitals of one goods bill.
Outcome loadGoodsBill(Database &db, qint64 billIndex, GoodsBill &out);

// The money bill's row with MSum = ABS(MoneySum) and every MoneyTable column.
Outcome loadMoneyBill(Database &db, qint64 moneyIndex, RowSet &out);

struct Company {
    QString name, phone, contact, address; // rows 1-4
    bool confirmed = false;                // row 5 "是"
    int style = 1;                         // row 6, 0 when not a number 1-4
    QString styleText;                     // row 6 as stored
};

Outcome loadCompany(Database &db, Company &out);
// Writes rows 1-4 from `c`, "是" into row 5 and the style into row 6, in one transaction.
Outcome saveBillStyle(Database &db, const Company &c, int style);

// Rewrites the one PrintBigFont row (left alone when the table is empty).
Outcome storeCapitals(Database &db, const QString &capitals);

// "Bill.frf", "Bill2.frf", "Bill3.frf", "Bill4.frf" for "1".."4"; empty otherwise.
QString templateForStyle(const QString &style);

} // namespace th::billprint
