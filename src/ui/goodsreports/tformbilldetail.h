#pragma once
// TFormBillDetail: "单据进出货明细" — every line of the bills that match the
// current goods-bill search, signed quantities, sorted by one field.
#include "ui/shared/appcontext.h"

#include <QDialog>

class QComboBox;

namespace th {

class BillGridModel;
class FooterGrid;
class TFormBillReport;

class TFormBillDetail : public QDialog {
    Q_OBJECT
public:
    // `search` is the report page's search window, shared so that a search made
    // here is the one the report lists from then on.
    TFormBillDetail(AppContext &ctx, TFormBillReport *search, QWidget *parent = nullptr);

    bool changed = false; // a bill was changed from here (the main window refreshes)

    // The opening: clears the changed flag and lists the lines.
    void prepare();
    void runQuery();
    void search();
    void printList();
    void openSelected();

    FooterGrid *grid() const { return m_grid; }
    BillGridModel *model() const { return m_model; }
    QComboBox *orderBox() const { return m_order; }
    QComboBox *directionBox() const { return m_direction; }

private:
    AppContext &m_ctx;
    TFormBillReport *m_search;
    FooterGrid *m_grid;
    BillGridModel *m_model;
    QComboBox *m_order;
    QComboBox *m_direction;
    bool m_run = false;
};

} // namespace th
