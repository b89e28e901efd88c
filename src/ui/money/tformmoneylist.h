#pragma once
// TFormMoneyList: the deposit list ("单据订金管理") of one goods bill, showing and
// adding the money bills tied to it.
#include "ui/shared/appcontext.h"

#include <QDialog>

class QStandardItemModel;

namespace th {
class FooterGrid;
}

namespace th::money {

class TFormMoneyList : public QDialog {
    Q_OBJECT
public:
    TFormMoneyList(AppContext &ctx, qint64 billIndex, const QString &billKind, const QString &partner,
                   const QString &billSerial, QWidget *parent = nullptr);

    bool changed = false; // a deposit was added, changed or deleted

    void load();
    void addDeposit();
    void editDeposit();
    int rowCount() const;
    FooterGrid *grid() const { return m_grid; }

private:
    AppContext &m_ctx;
    qint64 m_bill;
    QString m_kind;
    QString m_partner;
    QString m_serial;
    FooterGrid *m_grid;
    QStandardItemModel *m_model;
};

} // namespace th::money
