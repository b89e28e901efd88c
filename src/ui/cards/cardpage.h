#pragma once
// One card page of the main window: customers, suppliers, accounts, stock,
// goods bills or money bills shown as a page of clickable cards.
#include "core/cards/cardservice.h"
#include "core/partners/partnerservice.h"
#include "ui/shared/appcontext.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace th {

class CardWidget;

class CardPage : public QWidget {
    Q_OBJECT
public:
    enum Kind { Customers, Suppliers, Accounts, Stock, GoodsBills, MoneyBills };
    static constexpr int kCardCount = 40;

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

    int pageSize() const { return m_columns * m_rows; }
    int pageIndex() const;
    CardWidget *card(int i) const { return m_cards[i]; }
    QString pagingText() const;
    // Opens the record behind card i, as a click does.
    void clickCard(int i);

signals:
    // A window opened from this page changed data: the main window refreshes its pages.
    void dataChanged();
    // A window opened from this page asked for the money report with these criteria.
    void moneyReportRequested(const th::money::MoneyCriteria &criteria);
    // A partner window closed for a search of that partner's goods or money bills.
    void billSearchRequested(const th::partners::BillSearchRequest &request);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    cards::PageKind pageKind() const { return cards::PageKind(int(m_kind)); }
    void buildControls();
    void placeControls();
    void setPageIndex(int index);
    void boxChanged();
    void openCard(qint64 key);
    void newRecord();
    void hoverCard(CardWidget *card);
    void productSearch();
    void accountSearch();
    void partnerSearch();
    void stockReport(bool profit);
    // The stock page's "库存盘点" and "报损报溢", and the reports "盘点报告" and "报损明细".
    void addStockCountButtons(QVBoxLayout *col);
    // "统计报表" (list false) or "客户列表" / "供应商列表" (list true) in the page's order.
    void partnerReport(bool list);

    Kind m_kind;
    AppContext &m_ctx;
    int m_columns = 3;
    int m_rows = 5;
    CardWidget *m_cards[kCardCount] = {};
    QLabel *m_paging = nullptr;
    QLabel *m_empty = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_new = nullptr;
    QWidget *m_column = nullptr; // the tool buttons and boxes right of the grid
    QComboBox *m_sortField = nullptr;
    QComboBox *m_sortDirection = nullptr;
    QComboBox *m_date = nullptr;
    QComboBox *m_state = nullptr;
    QList<QPushButton *> m_reportButtons;    // shown with the reports right
    QPushButton *m_countButton = nullptr;    // shown with the stocktaking right
    QPushButton *m_writeOffButton = nullptr; // shown with the new-bill right
    bool m_loading = false;
};

} // namespace th
