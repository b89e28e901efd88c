#pragma once
// TFormStockCount: the count window ("库存盘点"), starting or resuming a count,
// printing its sheet, taking counted quantities typed into the grid or scanned
// by product number, and finishing or cancelling it.
#include "core/stockcount/stockcount.h"
#include "ui/shared/appcontext.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QStandardItem;

namespace th {
class FooterGrid;
}

namespace th::stockcount {

class TFormStockCount : public QDialog {
    Q_OBJECT
public:
    explicit TFormStockCount(AppContext &ctx, QWidget *parent = nullptr);

    bool posted = false; // a count was finished with a bill (stock changed)
    qint64 count() const { return m_count; }

    // The opening: the class list, the unfinished counts, the working date.
    void load();

    // The actions, callable from tests.
    void startCount();
    void resumeCount();
    // Enters the code in the scan box (with the quantity box, empty = 1).
    void scanCode();
    // Types a counted quantity for the product of grid row `row`.
    void typeCount(int row, const QString &text);
    void printSheet();
    // "打印标签": price labels of the products selected in the list.
    void printLabels();
    QStringList selectedSerials() const;
    void finishCount();
    void cancelCount();

    FooterGrid *grid() const { return m_grid; }
    QString totalsText() const;

private:
    void buildUi();
    void showCount();
    void reloadLines(const QString &keepSerial = {});
    void countEdited(QStandardItem *item);
    void enableEntry(bool on);

    AppContext &m_ctx;
    qint64 m_count = 0;
    std::optional<CountInfo> m_info;
    RowSet m_lines;
    bool m_filling = false;

    QComboBox *m_open;
    QComboBox *m_class;
    QLineEdit *m_text;
    QDateEdit *m_date;
    QPushButton *m_start;
    QPushButton *m_resume;
    QLabel *m_current;
    QLineEdit *m_scan;
    QLineEdit *m_step;
    FooterGrid *m_grid;
    QStandardItemModel *m_model;
    QLabel *m_totals;
    QCheckBox *m_blind;
    QPushButton *m_print;
    QPushButton *m_labels;
    QPushButton *m_finish;
    QPushButton *m_cancel;
    QPushButton *m_close;
};

} // namespace th::stockcount
