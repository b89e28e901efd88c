#pragma once
// One card page of the main window: customers, suppliers, accounts, stock,
// goods bills or money bills shown as a page of clickable cards.
#include "ui/shared/appcontext.h"

#include <QWidget>

namespace th {

class CardPage : public QWidget {
    Q_OBJECT
public:
    enum Kind { Customers, Suppliers, Accounts, Stock, GoodsBills, MoneyBills };

    CardPage(Kind kind, AppContext &ctx, QWidget *parent = nullptr);
    Kind kind() const { return m_kind; }

    // Cards per page for the screen layout: 3x5, 4x7 or 5x8.
    void setGrid(int columns, int rows);
    // Reads the page's list choices (order, direction, date range, state) from the settings file.
    void loadPreferences();
    // Back to the first page (the module changed).
    void resetPage();
    // Recomputes every card up to the working date.
    void reload();
    // Shows or hides the buttons that depend on the signed-in user's rights, for a module.
    void applyRights(const QString &module);
    // Money-bill page: select the kind list item (1 "客户单据", 2 "供应商单据", 3 "财务单据") and lock it.
    void setMoneyKindChoice(int index, bool enabled);

signals:
    // A window opened from this page changed data: the main window refreshes its pages.
    void dataChanged();

private:
    Kind m_kind;
    AppContext &m_ctx;
};

} // namespace th
