#pragma once
// TFormMoneyReport: the money search — kind, period, amount range, number,
// partner, accounts, money kind, type, voucher, clerk and remark — whose
// "确定" sets the money report's criteria.
#include "core/money/moneycriteria.h"
#include "ui/shared/appcontext.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;

namespace th::money {

class TFormMoneyReport : public QDialog {
    Q_OBJECT
public:
    explicit TFormMoneyReport(AppContext &ctx, QWidget *parent = nullptr);

    // Empties the boxes (the kind choice is kept), dates to this month, lists refilled.
    void prepare();
    // "确定": checks the amounts and builds the criteria; closes with OK when they hold.
    void confirm();
    const MoneyCriteria &criteria() const { return m_criteria; }

private:
    AppContext &m_ctx;
    MoneyCriteria m_criteria;
    QComboBox *m_kind;
    QCheckBox *m_useDates;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QCheckBox *m_useAmounts;
    QLineEdit *m_amountFrom;
    QLineEdit *m_amountTo;
    QLineEdit *m_serial;
    QLabel *m_partnerLabel;
    QComboBox *m_partner;
    QListWidget *m_accounts;
    QComboBox *m_reason;
    QComboBox *m_type;
    QComboBox *m_token;
    QComboBox *m_clerk;
    QLineEdit *m_remark;
};

} // namespace th::money
