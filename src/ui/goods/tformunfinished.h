#pragma once
// TFormUnfinished: lists the new goods bills that a killed window left unsaved
// and lets the user open each to finish it, or delete it.
#include "core/goods/unfinishedbills.h"
#include "ui/shared/appcontext.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

namespace th::goods {

class TFormUnfinished : public QDialog {
    Q_OBJECT
public:
    explicit TFormUnfinished(AppContext &ctx, QWidget *parent = nullptr);

    // Reads the unfinished bills; false when there are none (do not show it then).
    bool load();
    int count() const { return int(m_bills.size()); }
    // True when anything was written, so the caller refreshes its pages.
    bool changed = false;

    // The button actions on the selected row, callable from tests.
    void finishSelected();
    void deleteSelected();
    void selectRow(int row);

    // How the bill editor is opened to finish a bill; tests replace it.
    std::function<bool(qint64 billIndex)> openBill;

private:
    const UnfinishedBill *selected() const;
    void fill();

    AppContext &m_ctx;
    QList<UnfinishedBill> m_bills;
    QTableWidget *m_table = nullptr;
    QPushButton *m_finish = nullptr;
    QPushButton *m_delete = nullptr;
};

// Shows the window when the open set holds unfinished bills of this machine.
// True when data changed.
bool offerUnfinishedBills(AppContext &ctx, QWidget *parent);

} // namespace th::goods
