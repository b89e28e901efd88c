#pragma once
// The "商品信息" page: the stock list grid with its footers and report buttons.
#include "ui/shared/appcontext.h"

#include <QWidget>

namespace th {

class StockListPage : public QWidget {
    Q_OBJECT
public:
    explicit StockListPage(AppContext &ctx, QWidget *parent = nullptr);
    // Refills the list up to the working date.
    void reload();
    // Shows or hides the report buttons ("进出汇总", "销售利润") by the reports right.
    void applyRights(const QString &module);

signals:
    void dataChanged();

private:
    AppContext &m_ctx;
};

} // namespace th
