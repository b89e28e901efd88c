#pragma once
// TFormAccount: "企业帐户管理" — one money account with its balance: receipts and
// payments on it, its money bills of the month, the year or all time, and
// changing or deleting it.
#include "core/money/moneycriteria.h"
#include "ui/shared/appcontext.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace th::money {

class TFormAccount : public QDialog {
    Q_OBJECT
public:
    explicit TFormAccount(AppContext &ctx, QWidget *parent = nullptr);

    // Shows the account by key with its balance up to the working date. False
    // (with the message shown, if any) when the account is gone.
    bool load(qint64 accountIndex);

    QString shownAccountName() const;
    QString shownAccountBalance() const;

    // Results read by the caller after the window closed.
    bool changed = false;                      // data was written
    std::optional<MoneyCriteria> reportWanted; // "当月/当年/所有记录": show the money report

    void newMoney(const QString &kind);
    void showRecords(MoneyCriteria::Span span);
    void editAccount();
    void deleteAccount();

private:
    AppContext &m_ctx;
    qint64 m_index = 0;
    QLabel *m_name;
    QLabel *m_balance;
    QPushButton *m_get;
    QPushButton *m_pay;
};

// TFormAccount3: "帐户搜索" — narrows every account list to names containing a text.
class TFormAccount3 : public QDialog {
    Q_OBJECT
public:
    explicit TFormAccount3(AppContext &ctx, QWidget *parent = nullptr);
    // "确定": the account filter back to its sign-in value, narrowed by the text.
    void confirm();

private:
    AppContext &m_ctx;
    QLineEdit *m_text;
};

} // namespace th::money
