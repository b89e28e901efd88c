#pragma once
// TFormDBChose: "塔利进销存软件 → 软件帐套选择" — lists the account sets and opens one.
#include "core/common/rowset.h"
#include "ui/shared/appcontext.h"

#include <QDialog>
#include <functional>

class QTableWidget;

namespace th {

class TFormDBChose : public QDialog {
    Q_OBJECT
public:
    explicit TFormDBChose(AppContext &ctx, QWidget *parent = nullptr);

    // Recomputes each set's state and fills the grid.
    void listSets();
    void newSet();
    void editSet();
    void deleteSet();
    // Opens the selected set; closes with OK when the connection was switched.
    void openSet();

    QTableWidget *grid() const { return m_grid; }
    // SoftDataIndex of the selected row, or 0 when none.
    qint64 currentIndex() const;
    // The account-set form, shown for new and edit; tests replace it.
    std::function<bool(const QString &mode, qint64 index)> showForm;

private:
    AppContext &m_ctx;
    QTableWidget *m_grid;
    RowSet m_rows;
};

} // namespace th
