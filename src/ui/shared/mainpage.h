#pragma once
// The pages of the main window, by their tab index; other windows bring one to
// the front through AppContext::showMainPage.
namespace th {

enum MainPage {
    PageCustomers = 0,
    PageSuppliers = 1,
    PageAccounts = 2,
    PageStock = 3,
    PageProducts = 4,
    PageGoodsBills = 5,
    PageGoodsReport = 6,
    PageMoneyBills = 7,
    PageMoneyReport = 8,
    PageSettings = 9,
    PageMaintenance = 10,
    PageCount = 11
};

} // namespace th
