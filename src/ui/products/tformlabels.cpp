/*
 * Builds the label printing dialog. The rows given at construction collapse into one line per run
 * of equal rows, with a spin box holding the count, and labels expands them back into repeated
 * rows for the report. The chosen template sets how many labels fit a sheet, which bounds the
 * start position. preview and print both build a LabelRequest from the current boxes and pass it
 * to report::printLabels. printProductLabels and printBillLabels fetch the rows and open the
 * dialog modally, stopping early on failure or when there is nothing to print.
 */
#include "ui/products/tformlabels.h"

#include "core/common/numbers.h"
#include "core/products/labels.h"
#include "ui/shared/prompt.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace th {

namespace {

// List columns: number, name, spec, price, barcode, count.
const int kCountColumn = 5;

} // namespace

TFormLabels::TFormLabels(AppContext &ctx, const RowSet &rows, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFormLabels"));
    setWindowTitle(QStringLiteral("打印标签"));
    resize(720, 460);
    m_rows.columns = rows.columns;
    QList<int> counts;
    for (const QVariantList &r : rows.rows) {
        // Only adjacent equal rows merge: rows A, A, B, A give lines A×2, B×1, A×1. counts stays
        // index-aligned with m_rows.rows.
        if (!m_rows.rows.isEmpty() && m_rows.rows.last() == r) {
            ++counts.last();
            continue;
        }
        m_rows.rows << r;
        counts << 1;
    }
    // Six columns: five read-only texts and the count spin box at kCountColumn.
    m_list = new QTableWidget(int(m_rows.rows.size()), 6, this);
    m_list->setObjectName(QStringLiteral("GridLabels"));
    m_list->setHorizontalHeaderLabels({QStringLiteral("货品编号"), QStringLiteral("货品名称"),
                                       QStringLiteral("规格"), QStringLiteral("标签单价"),
                                       QStringLiteral("条码"), QStringLiteral("张数")});
    m_list->verticalHeader()->hide();
    // A missing column gives an index that value() answers with an empty variant, so its cells
    // stay blank.
    const int serial = m_rows.columnIndex(QStringLiteral("LabelSerial"));
    const int name = m_rows.columnIndex(QStringLiteral("LabelName"));
    const int type = m_rows.columnIndex(QStringLiteral("LabelType"));
    const int price = m_rows.columnIndex(QStringLiteral("LabelPrice"));
    const int barcode = m_rows.columnIndex(QStringLiteral("LabelBarcode"));
    for (int i = 0; i < m_rows.rows.size(); ++i) {
        const QVariantList &r = m_rows.rows[i];
        const QString texts[5] = {r.value(serial).toString(), r.value(name).toString(),
                                  r.value(type).toString(), amountText(r.value(price).toDouble()),
                                  r.value(barcode).toString()};
        for (int c = 0; c < 5; ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_list->setItem(i, c, item);
        }
        auto *count = new QSpinBox(m_list);
        // A count of 0 keeps the line on screen but drops it from the printed labels.
        count->setRange(0, 9999);
        count->setValue(counts[i]);
        m_list->setCellWidget(i, kCountColumn, count);
    }
    m_list->resizeColumnsToContents();
    // The name takes the room left; the count keeps a spin box's width.
    m_list->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_list->setColumnWidth(kCountColumn, 80);

    m_template = new QComboBox(this);
    m_template->setObjectName(QStringLiteral("BoxTemplate"));
    // Item text is the template's title and item data its name; templateChosen and request read
    // the data.
    for (const QString &t : report::labelTemplates(ctx.session.programFolder))
        m_template->addItem(report::labelTemplateTitle(ctx.session.programFolder, t), t);
    m_start = new QSpinBox(this);
    m_start->setObjectName(QStringLiteral("BoxStart"));
    m_start->setToolTip(QStringLiteral("已用过一部分的标签纸：从第几枚开始打印（从左到右、从上到下数）"));
    m_copies = new QSpinBox(this);
    m_copies->setObjectName(QStringLiteral("BoxCopies"));
    m_copies->setRange(1, 999);
    m_cells = new QLabel(this);
    m_cells->setObjectName(QStringLiteral("LabelCells"));
    auto *startRow = new QHBoxLayout;
    startRow->addWidget(m_start);
    startRow->addWidget(m_cells, 1);
    for (QSpinBox *box : {m_start, m_copies})
        box->setMinimumWidth(90);
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->addRow(QStringLiteral("标签模板："), m_template);
    form->addRow(QStringLiteral("起始位置："), startRow);
    form->addRow(QStringLiteral("每枚份数："), m_copies);

    auto *previewButton = new QPushButton(QStringLiteral("预览"), this);
    previewButton->setObjectName(QStringLiteral("ButtonPreview"));
    previewButton->setDefault(true);
    auto *printButton = new QPushButton(QStringLiteral("打印"), this);
    printButton->setObjectName(QStringLiteral("ButtonPrint"));
    auto *closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setObjectName(QStringLiteral("ButtonClose"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(previewButton);
    buttons->addWidget(printButton);
    buttons->addWidget(closeButton);

    auto *l = new QVBoxLayout(this);
    l->addWidget(m_list, 1);
    l->addLayout(form);
    l->addLayout(buttons);

    connect(m_template, &QComboBox::currentIndexChanged, this, &TFormLabels::templateChosen);
    connect(previewButton, &QPushButton::clicked, this, &TFormLabels::preview);
    connect(printButton, &QPushButton::clicked, this, &TFormLabels::print);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // Called once so the start range and the cells text match the first template before any choice
    // is made.
    templateChosen();
}

void TFormLabels::templateChosen()
{
    const int cells =
        report::labelsPerPage(m_ctx.session.programFolder, m_template->currentData().toString());
    // The start position runs 1..cells; with one label per sheet (roll paper) the box is disabled
    // and stays at 1.
    m_start->setRange(1, cells);
    m_start->setEnabled(cells > 1);
    m_cells->setText(cells > 1 ? QStringLiteral("（每张 %1 枚）").arg(cells)
                               : QStringLiteral("（卷纸，每张 1 枚）"));
}

RowSet TFormLabels::labels() const
{
    RowSet out;
    out.columns = m_rows.columns;
    for (int i = 0; i < m_rows.rows.size(); ++i) {
        // The cast relies on each count cell holding the spin box set in the constructor; a count
        // of 3 repeats that row three times.
        const int n = static_cast<QSpinBox *>(m_list->cellWidget(i, kCountColumn))->value();
        for (int k = 0; k < n; ++k)
            out.rows << m_rows.rows[i];
    }
    return out;
}

report::LabelRequest TFormLabels::request() const
{
    report::LabelRequest r;
    r.programFolder = m_ctx.session.programFolder;
    r.templateName = m_template->currentData().toString();
    r.rows = labels();
    // The start position and copies per label pass to the report unchanged.
    r.start = m_start->value();
    r.copies = m_copies->value();
    return r;
}

void TFormLabels::send(report::Output output)
{
    const Outcome o = report::printLabels(request(), output, {}, this);
    if (!o)
        m_ctx.prompt.failure(o);
}

void TFormLabels::preview()
{
    send(report::Output::Preview);
}

void TFormLabels::print()
{
    send(report::Output::Printer);
}

void printProductLabels(AppContext &ctx, const QStringList &serials, QWidget *parent)
{
    // Nothing selected: a warning, and no query is made.
    if (serials.isEmpty()) {
        ctx.prompt.warn(QStringLiteral("请先在列表中选中要打印标签的货品"));
        return;
    }
    Outcome o;
    const RowSet rows = labels::forProducts(ctx.db, serials, o);
    // A failed fetch is shown and no dialog opens.
    if (!o) {
        ctx.prompt.failure(o);
        return;
    }
    TFormLabels w(ctx, rows, parent);
    w.exec();
}

void printBillLabels(AppContext &ctx, qint64 billIndex, QWidget *parent)
{
    Outcome o;
    const RowSet rows = labels::forBill(ctx.db, billIndex, o);
    if (!o) {
        ctx.prompt.failure(o);
        return;
    }
    // A bill without products warns instead of opening an empty dialog.
    if (rows.rows.isEmpty()) {
        ctx.prompt.warn(QStringLiteral("这张单据还没有货品"));
        return;
    }
    TFormLabels w(ctx, rows, parent);
    w.exec();
}

} // namespace th
