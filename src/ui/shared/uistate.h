#pragma once
// What the windows keep for the whole run beside the signed-in state: the last
// searches, where each card page stands, whether the main window is maximised
// and whether the bill style window is still to come.
#include "core/goodsreports/billcriteria.h"
#include "core/money/moneycriteria.h"

namespace th {

struct UiState {
    // The bill style window shows once, on the first module opened.
    bool billStylePending = true;
    bool maximized = false;
    // The last goods-bill search: the report page, its refreshes and the line
    // detail all list what it asks for.
    goodsreports::BillCriteria goodsBillCriteria;
    // The money report's current criteria: set by the money search and by the
    // account and partner windows' "their money bills".
    money::MoneyCriteria moneyCriteria;

    // Card page indices: customers, suppliers, accounts, stock, goods bills, money bills.
    enum CardPage { Customers, Suppliers, Accounts, Stock, GoodsBills, MoneyBills, CardPageCount };
    int cardPage[CardPageCount] = {0, 0, 0, 0, 0, 0};
};

} // namespace th
