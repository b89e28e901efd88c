#pragma once
// TFormProduct3: "《塔利进销存》库存报警" — products at or below their warning quantity.
#include "core/common/rowset.h"
#include "ui/shared/appcontext.h"

#include <QDialog>

class QTableView;

namespace th {

class RowSetModel;

class TFormProduct3 : public QDialog {
    Q_OBJECT
public:
    explicit TFormProduct3(AppContext &ctx, QWidget *parent = nullptr);
    // Runs the warning query for the working date; false (message shown) on a database error.
    bool prepare();
    void print();
    const RowSet &rows() const { return m_rows; }
    QTableView *grid() const { return m_grid; }

private:
    AppContext &m_ctx;
    RowSet m_rows;
    bool m_open = false;
    RowSetModel *m_model;
    QTableView *m_grid;
};

} // namespace th
