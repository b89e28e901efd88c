#pragma once
// TFormLabels: "打印标签" — price labels of chosen products or of a purchase
// bill's lines: how many of each, the label template, the start position on a
// partly used sheet and the copies; then the preview (print, PDF) or the printer.
#include "core/common/rowset.h"
#include "report/labelprint.h"
#include "ui/shared/appcontext.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QSpinBox;
class QTableWidget;

namespace th {

class TFormLabels : public QDialog {
    Q_OBJECT
public:
    // `rows`: label rows (core/products/labels.h), one per label; equal rows in a
    // row become one line of the list with its count.
    TFormLabels(AppContext &ctx, const RowSet &rows, QWidget *parent = nullptr);

    // The labels as set in the window, one row per label (copies not applied).
    RowSet labels() const;
    // The request the window would print.
    report::LabelRequest request() const;

    void preview();
    void print();

    QTableWidget *list() const { return m_list; }
    QComboBox *templateBox() const { return m_template; }
    QSpinBox *startBox() const { return m_start; }
    QSpinBox *copiesBox() const { return m_copies; }

private:
    void templateChosen();
    void send(report::Output output);

    AppContext &m_ctx;
    RowSet m_rows; // one per line of the list
    QTableWidget *m_list;
    QComboBox *m_template;
    QSpinBox *m_start;
    QSpinBox *m_copies;
    QLabel *m_cells; // how many labels a page of the template holds
};

// Opens the window for the products numbered `serials` (product list selection).
void printProductLabels(AppContext &ctx, const QStringList &serials, QWidget *parent);
// Opens the window for the units received on goods bill `billIndex`.
void printBillLabels(AppContext &ctx, qint64 billIndex, QWidget *parent);

} // namespace th
