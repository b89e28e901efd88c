#pragma once
// TFormGetPay: the money bill editor, where one receipt or payment is entered,
// changed, deleted or printed.
#include "core/money/moneybillservice.h"
#include "ui/shared/appcontext.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;

namespace th::money {

class TFormGetPay : public QDialog {
    Q_OBJECT
public:
    explicit TFormGetPay(AppContext &ctx, QWidget *parent = nullptr);

    // Inputs set by the caller before load().
    QString editMode = QStringLiteral("新增");
    QString editKind = kKindReceipt;
    qint64 editMoneyIndex = 0;
    qint64 linkedBillIndex = 0;
    qint64 presetCustomerIndex = 0;
    bool lockCustomer = false;
    QString presetCustomerName;
    QString presetAmount;
    QString presetRemark;
    QString presetAccountName; // emptied by each load()

    bool changed = false; // a row was written or deleted

    // The opening. False when the bill to edit no longer exists (message shown).
    bool load();
    bool isNewMode() const { return editMode == QStringLiteral("新增"); }

    void save();
    void remove();
    void print();

private:
    MoneyInput input() const;
    void focusInput(const QString &objectName);
    static void choose(QComboBox *box, const QString &text);

    AppContext &m_ctx;
    QByteArray m_stamp; // the money bill as read, so that a save never overwrites another station's change
    QString m_proposed; // the number proposed at opening (new bills)
    QLabel *m_banner;
    QLabel *m_partnerLabel;
    QLineEdit *m_serial;
    QComboBox *m_account;
    QDateEdit *m_date;
    QComboBox *m_partner;
    QLineEdit *m_amount;
    QComboBox *m_reason;
    QComboBox *m_type;
    QComboBox *m_token;
    QComboBox *m_clerk;
    QLineEdit *m_remark;
    QToolButton *m_save;
    QToolButton *m_delete;
    QToolButton *m_history;
    QToolButton *m_cancel;
    QToolButton *m_print;
};

} // namespace th::money
