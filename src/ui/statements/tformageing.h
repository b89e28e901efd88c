#pragma once
// "帐龄分析": the open debts of one side's partners on the working date, split by
// age; a double-click opens the partner's statement; print and export.
#include "core/common/rowset.h"
#include "ui/shared/appcontext.h"

#include <QDialog>

class QLabel;

namespace th {

class FooterGrid;
class RowSetModel;

class TFormAgeing : public QDialog {
    Q_OBJECT
public:
    // `partnerType` 1 customers, 0 suppliers.
    TFormAgeing(AppContext &ctx, int partnerType, QWidget *parent = nullptr);

    // Gathers the rows on the report worker; false when it failed or was cancelled.
    bool prepare();

    const RowSet &rows() const { return m_rows; }
    FooterGrid *grid() const { return m_grid; }

    void print();
    void exportList();
    // The statement of the partner in grid row `row`.
    void openStatement(int row);

private:
    AppContext &m_ctx;
    int m_partnerType;
    QLabel *m_heading = nullptr;
    FooterGrid *m_grid = nullptr;
    RowSetModel *m_model = nullptr;
    RowSet m_rows;
    bool m_open = false;
};

// Shows the window for one side.
void showAgeing(AppContext &ctx, QWidget *parent, int partnerType);

} // namespace th
