#pragma once
// TFormBillReport: the goods-bill search window. On OK the search it describes
// becomes the one the report page and the line detail list.
#include "core/goodsreports/billcriteria.h"
#include "ui/shared/appcontext.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace th {

class TFormBillReport : public QDialog {
    Q_OBJECT
public:
    explicit TFormBillReport(AppContext &ctx, QWidget *parent = nullptr);

    // The opening: empties the inputs, this month's dates, the module's kinds,
    // fresh partner, salesman and product lists; the state box keeps its choice.
    void prepare();
    // OK: the search is rebuilt from the inputs; refused amounts keep the window open.
    void confirm();

    // The inputs, for tests.
    QLineEdit *serialInput() const { return m_serial; }
    QCheckBox *dateBox() const { return m_useDates; }
    QDateEdit *fromInput() const { return m_from; }
    QDateEdit *toInput() const { return m_to; }
    QCheckBox *amountBox() const { return m_useAmounts; }
    QLineEdit *minInput() const { return m_min; }
    QLineEdit *maxInput() const { return m_max; }
    QComboBox *kindBox() const { return m_kind; }
    QComboBox *partnerBox() const { return m_partner; }
    QComboBox *salesmanBox() const { return m_salesman; }
    QComboBox *stateBox() const { return m_state; }
    QLineEdit *remarkInput() const { return m_remark; }
    // Product number, class, name and type.
    QComboBox *productBox(int i) const { return m_product[i]; }

private:
    AppContext &m_ctx;
    QLineEdit *m_serial;
    QCheckBox *m_useDates;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QCheckBox *m_useAmounts;
    QLineEdit *m_min;
    QLineEdit *m_max;
    QComboBox *m_kind;
    QComboBox *m_partner;
    QLabel *m_partnerLabel = nullptr;
    QComboBox *m_salesman;
    QComboBox *m_state;
    QLineEdit *m_remark;
    QComboBox *m_product[4];
};

} // namespace th
