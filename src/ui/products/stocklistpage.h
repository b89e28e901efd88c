#pragma once
// The "商品信息" page: the stock list grid with its footers and report buttons.
#include "core/common/rowset.h"
#include "ui/shared/appcontext.h"

#include <QWidget>

class QComboBox;
class QStandardItemModel;

namespace th {

class FooterGrid;

class StockListPage : public QWidget {
    Q_OBJECT
public:
    explicit StockListPage(AppContext &ctx, QWidget *parent = nullptr);
    // Refills the list up to the working date.
    void reload();
    // The list has no rights-dependent buttons; kept for the main window's module switch.
    void applyRights(const QString &module);

    // Report handling choices (also reached through the "报表处理" window).
    void saveWidths();
    void restoreWidths();
    void exportList();
    void showWarning();
    void printList();
    void editSelected();

    FooterGrid *grid() const { return m_grid; }
    const RowSet &rows() const { return m_rows; }
    bool isListOpen() const { return m_open; }

    // Field names of the eight columns, their default widths.
    static const QStringList &columnKeys();
    static int defaultWidth(int column);

signals:
    void dataChanged();

private:
    void reportHandling();
    void search();
    void applyWidths();

    AppContext &m_ctx;
    FooterGrid *m_grid;
    QStandardItemModel *m_model;
    QComboBox *m_sort;
    RowSet m_rows;
    bool m_open = false;
};

} // namespace th
