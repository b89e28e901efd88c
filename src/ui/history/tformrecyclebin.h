#pragma once
// TFormRecycleBin: "回收站" — deleted goods bills, money bills, partners,
// products and accounts, put back with "还原" or removed with "彻底删除".
#include "ui/shared/appcontext.h"

#include <QDialog>

class QSpinBox;
class QTableView;

namespace th {

class RowSetModel;

class TFormRecycleBin : public QDialog {
    Q_OBJECT
public:
    explicit TFormRecycleBin(AppContext &ctx, QWidget *parent = nullptr);

    // Shows the window; refused (with the message) for a user without the right.
    static bool open(AppContext &ctx, QWidget *parent);

    void reload();
    // The selected record back; its message (and any renumbering) is told.
    void restoreSelected();
    void purgeSelected();
    void saveDays();

    bool changed = false; // something came back (the main window refreshes)
    QTableView *grid() const { return m_grid; }
    RowSetModel *model() const { return m_model; }
    QSpinBox *daysBox() const { return m_days; }

private:
    qint64 selected() const;

    AppContext &m_ctx;
    QTableView *m_grid;
    RowSetModel *m_model;
    QSpinBox *m_days;
};

} // namespace th
