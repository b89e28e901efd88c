#pragma once
// TFormBill2: the money chooser, starting a new receipt or payment.
#include "ui/shared/appcontext.h"

#include <QDialog>

namespace th::money {

class TFormBill2 : public QDialog {
    Q_OBJECT
public:
    explicit TFormBill2(AppContext &ctx, QWidget *parent = nullptr);

    bool changed = false; // the editor saved a bill

    // "财务收入" / "财务支出": the money bill editor on a new bill of that kind, then close.
    void start(const QString &kind);

private:
    AppContext &m_ctx;
};

} // namespace th::money
