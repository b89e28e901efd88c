#pragma once
// The figures behind the card pages: one page of customers, suppliers, money
// accounts, products, goods bills or money bills with their sums up to the
// working date, computed from the stored rows by grouped queries.
#include "core/common/outcome.h"
#include "core/common/rowset.h"
#include "core/db/database.h"
#include "core/products/productsearch.h"
#include "core/session/session.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace th::cards {

enum class PageKind { Customers, Suppliers, Accounts, Stock, GoodsBills, MoneyBills };

// The settings keys of a page's boxes, in the order: sort field, sort direction,
// date filter, state (or nature) filter. Empty where the page has no such box.
struct PageKeys {
    QString sortField;
    QString sortDirection;
    QString dateFilter;
    QString stateFilter;
};
PageKeys keysFor(PageKind kind);

// Items of the page's boxes.
QStringList sortFieldItems(PageKind kind);
QStringList sortDirectionItems();
QStringList dateFilterItems();
QStringList billStateItems();
QStringList moneyNatureItems();

// Page query failure messages.
QString refreshMessage(PageKind kind);

struct PageOptions {
    int sortField = 0;     // item index of the sort field box
    int sortDirection = 0; // 0 ascending, 1 descending
    int dateFilter = 0;    // 0 bills of the day, 1 bills of the month
    int stateFilter = 0;   // goods bills: 0 all, 1 unsettled, 2 settled; money bills: 0 all, 1 customer, 2
                           // supplier, 3 finance
    int pageIndex = 0;
    int pageSize = 15;
    QDate workingDate = QDate::currentDate();
    int partnerType = 1; // goods bills: 1 sales side, 0 purchasing side
};

struct Card {
    qint64 key = 0; // CustomerIndex, AccountIndex, ProductIndex, BillIndex or MoneyIndex
    QString captions[3];
    QString values[3];
    QString corner;
    double amount = 0; // the driving amount of the icon and colour
    bool blue = true;
    QString icon; // file under the program folder, e.g. "Res/Blue++.ico"
};

struct PageResult {
    Outcome outcome;
    int total = 0; // rows of the page query
    int pages = 1;
    QVector<Card> cards; // the rows of the current page (at most pageSize)
    bool previousEnabled = false;
    bool nextEnabled = false;
    QString pagingText; // "共 N 记录，第 a/b 页" or, for accounts, "合计：x 元"
    double accountTotal = 0;
};

// The whole page refresh: page query, counts, the current page's cards and
// their figures. `search` narrows the store page.
PageResult loadPage(Database &db, const Session &session, PageKind kind, const PageOptions &options,
                    const products::ProductSearch &search = {});

// Every partner of one side (customers or suppliers) with the figures of its card
// up to `day`: CustomerName, GoodsSum, PaidSum, OweSum (opening debt + goods - paid),
// narrowed by the partner filter in force, in key order. One grouped query per figure.
RowSet partnerFigures(Database &db, const Session &session, bool customers, const QDate &day,
                      Outcome &outcome);
// Every account with the figures of its card: AccountName, Balance (up to `day`),
// MonthSum (the movement of `day`'s month), in key order.
RowSet accountFigures(Database &db, const Session &session, const QDate &day, Outcome &outcome);

// The stored row behind a bill card: its kind, or the card's messages
// ("单据表打开失败" on a database error, "找不到要修改的记录" when it is gone).
Outcome findGoodsBill(Database &db, qint64 billIndex, QString *kind = nullptr);
Outcome findMoneyBill(Database &db, qint64 moneyIndex, QString *kind = nullptr);
inline const QString kMsgBillTableFailed = QStringLiteral("单据表打开失败");
inline const QString kMsgRecordGone = QStringLiteral("找不到要修改的记录");

// Helpers of the card contents.
QString cutToBytes(const QString &text, int bytes = 18); // first bytes in the double-byte code page
QString kindTail(const QString &kind);                   // last three characters
QString iconFile(PageKind kind, double amount);
bool isBlue(PageKind kind, double amount);
QString pagingText(int total, int pageIndex, int pages);
int pageCount(int total, int pageSize);

// First and last day of the working date's month.
QDate monthStart(const QDate &d);
QDate monthEnd(const QDate &d);

} // namespace th::cards
