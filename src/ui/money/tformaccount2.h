#pragma once
// TFormAccount2: the name and opening amount of a new account ("新增帐户") or
// of a stored one ("修改帐户").
#include "core/common/outcome.h"
#include "ui/shared/appcontext.h"

#include <QDialog>
#include <functional>

class QLineEdit;

namespace th::money {

class TFormAccount2 : public QDialog {
    Q_OBJECT
public:
    explicit TFormAccount2(AppContext &ctx, QWidget *parent = nullptr);

    // New account: empty name, amount "0". Edit: the stored name and amount.
    void prepareNew();
    void prepareEdit(const QString &name, double base, qint64 index = 0);

    // Writes the account; the dialog closes when it succeeds and stays open
    // with the input in focus when it is refused.
    std::function<Outcome(const QString &name, const QString &base)> submit;

    // "确定": the amount is checked first, then `submit` runs.
    void confirm();
    QString accountName() const;
    QString baseText() const;

private:
    AppContext &m_ctx;
    QLineEdit *m_name;
    QLineEdit *m_base;
    class QPushButton *m_history;
    qint64 m_index = 0;
};

} // namespace th::money
