/*
 * Provides a widget for finding products: four editable filter combo boxes, a search button, an
 * order box and a read-only product grid. refill() fills the boxes with distinct column values and
 * lists products unfiltered. search() uses the boxes' current texts as filters. Both go through
 * load(), which runs the queries on a worker via runOnWorker and then shows the rows through a
 * RowSetModel. The order choice is written back through a caller-owned int, so it survives between
 * openings, and cell() reads any row by column name.
 */
#include "ui/goods/productpicker.h"

#include "core/goods/goodsbillservice.h"
#include "ui/shared/reportrunner.h"
#include "ui/shared/rowsetmodel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStringListModel>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace th::goods {

namespace {
// The three arrays are indexed alike: box i has object name, label and product column i.
const char *const kBoxNames[4] = {"ComboFilterSerial", "ComboFilterClass", "ComboFilterName",
                                  "ComboFilterType"};
const char *const kBoxLabels[4] = {"货品编号：", "货品类别：", "货品名称：", "货品规格："};
const char *const kBoxColumns[4] = {"ProductSerial", "ProductClass", "ProductName", "ProductType"};

// What one opening or search reads: the boxes' lists (on opening) and the products.
struct PickerRows {
    // lists[i] holds the distinct values for box i. It is filled only when lists are requested;
    // otherwise it stays empty.
    QStringList lists[4];
    RowSet products;
};
} // namespace

// Builds one filter row in grid columns 0 to 11 above the grid. Label and box pairs take 0 to 7,
// search takes 8, the order caption and box take 9 and 10, and column 11 takes the stretch.
ProductPicker::ProductPicker(AppContext &ctx, int *order, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_order(order)
{
    auto *filters = new QGridLayout;
    filters->setHorizontalSpacing(6);
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(QString::fromUtf8(kBoxLabels[i]), this);
        m_boxes[i] = new QComboBox(this);
        m_boxes[i]->setObjectName(QString::fromLatin1(kBoxNames[i]));
        m_boxes[i]->setEditable(true);
        m_boxes[i]->setInsertPolicy(QComboBox::NoInsert);
        // No inline completion: a scanned or typed number must stay as typed.
        m_boxes[i]->setCompleter(nullptr);
        // Nor does leaving a box whose text equals an item count as picking it.
        QObject::disconnect(m_boxes[i]->lineEdit(), &QLineEdit::editingFinished, m_boxes[i], nullptr);
        m_boxes[i]->setMinimumWidth(110);
        // Thousands of entries: a plain string model, and a width that does not
        // measure every entry.
        m_boxes[i]->setModel(new QStringListModel(m_boxes[i]));
        m_boxes[i]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        m_boxes[i]->setMinimumContentsLength(10);
        filters->addWidget(label, 0, i * 2);
        filters->addWidget(m_boxes[i], 0, i * 2 + 1);
        // Picking an item from the list searches; typing alone does not.
        connect(m_boxes[i], &QComboBox::activated, this, [this] { search(); });
    }
    auto *searchButton = new QToolButton(this);
    searchButton->setObjectName(QStringLiteral("ButtonSearch"));
    searchButton->setText(QStringLiteral("查找"));
    searchButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    searchButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(searchButton, &QToolButton::clicked, this, [this] { search(); });
    filters->addWidget(searchButton, 0, 8);
    filters->addWidget(new QLabel(QStringLiteral("排序方式"), this), 0, 9);
    m_orderBox = new QComboBox(this);
    m_orderBox->setObjectName(QStringLiteral("ComboOrder"));
    m_orderBox->addItems(
        {QStringLiteral("按编号排"), QStringLiteral("按类别排"), QStringLiteral("按名称排")});
    // The stored order is clamped to the three choices: a stored 5 selects index 2, and a negative
    // value selects index 0.
    m_orderBox->setCurrentIndex(qBound(0, *m_order, 2));
    // The new index is stored through m_order before searching, so the next opening of the owning
    // window starts with it.
    connect(m_orderBox, &QComboBox::currentIndexChanged, this, [this](int i) {
        *m_order = i;
        search();
    });
    filters->addWidget(m_orderBox, 0, 10);
    filters->setColumnStretch(11, 1);

    m_model = new RowSetModel(this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("GridProducts"));
    m_view->setModel(m_model);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setAlternatingRowColors(true);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(22);
    m_view->horizontalHeader()->setStretchLastSection(true);
    // Emits the model row, which callers read back with cell().
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.isValid())
            emit activated(i.row());
    });

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addLayout(filters);
    l->addWidget(m_view, 1);
}

void ProductPicker::refill()
{
    // Signals are blocked so that restoring the stored order does not start a search of its own
    // before the full load below.
    m_orderBox->blockSignals(true);
    m_orderBox->setCurrentIndex(qBound(0, *m_order, 2));
    m_orderBox->blockSignals(false);
    load(true);
}

void ProductPicker::search()
{
    load(false);
}

void ProductPicker::load(bool lists)
{
    // A refill ignores whatever the boxes hold: the filter keeps its defaults and only the order
    // is taken from the order box.
    ProductFilter f;
    if (!lists) {
        f.serial = m_boxes[0]->currentText();
        f.productClass = m_boxes[1]->currentText();
        f.name = m_boxes[2]->currentText();
        f.type = m_boxes[3]->currentText();
    }
    f.order = m_orderBox->currentIndex();
    // The session's partner type is passed to the product read and to showProducts, which picks
    // the price column from it.
    const int side = m_ctx.session.partnerType;
    // Both grow with the book: they are read on a connection of their own while
    // the window keeps answering.
    Outcome outcome;
    const auto read = runOnWorker(
        m_ctx.db, window(),
        [f, side, lists](Database &db, const ProgressFn &, Outcome &o) {
            PickerRows r;
            GoodsBillService s(db);
            o = Outcome::success();
            // Each read runs only while the outcome is still ok, so a failed list read skips the
            // remaining lists and the product read.
            for (int i = 0; lists && i < 4 && o; ++i)
                r.lists[i] = s.distinctProductValues(QString::fromLatin1(kBoxColumns[i]), o);
            if (o)
                r.products = s.products(f, side, o);
            return r;
        },
        outcome);
    if (!read) {
        // A cancelled read is silent; any other failure is reported. In both cases the boxes and
        // grid keep their previous contents.
        if (!wasCancelled(outcome))
            m_ctx.prompt.error(outcome.message);
        return;
    }
    if (lists) {
        for (int i = 0; i < 4; ++i) {
            // After the list is set, the box is left with no current item and empty text, so every
            // filter opens blank.
            m_boxes[i]->blockSignals(true);
            static_cast<QStringListModel *>(m_boxes[i]->model())->setStringList(read->lists[i]);
            m_boxes[i]->setCurrentIndex(-1);
            m_boxes[i]->setEditText(QString());
            m_boxes[i]->blockSignals(false);
        }
    }
    showProducts(read->products, side);
}

void ProductPicker::showProducts(const RowSet &r, int side)
{
    // The price column's name depends on the side, so the column list and m_columns are rebuilt on
    // every showing.
    const QString price = GoodsBillService::priceColumn(side);
    const QList<GridColumn> columns{{QStringLiteral("ProductSerial"), QStringLiteral("货品编号")},
                                    {QStringLiteral("ProductClass"), QStringLiteral("货品类别")},
                                    {QStringLiteral("ProductName"), QStringLiteral("货品名称")},
                                    {QStringLiteral("ProductType"), QStringLiteral("货品规格")},
                                    {QStringLiteral("ProductUnit"), QStringLiteral("单位")},
                                    {price, QStringLiteral("参考单价"), true},
                                    {QStringLiteral("ProductCount"), QStringLiteral("货品数量"), true}};
    // m_columns records the shown fields in column order. cell() uses it to tell shown columns
    // from hidden ones such as the key.
    m_columns.clear();
    for (const GridColumn &c : columns)
        m_columns << c.field;
    m_model->setRows(r, columns);
    // Seven widths, one per column above; the last column still stretches to fill the view.
    const int widths[] = {90, 90, 150, 150, 50, 80, 80};
    for (int c = 0; c < 7; ++c)
        m_view->setColumnWidth(c, widths[c]);
    // The first row is selected, which also makes it current, so currentSerial() has a value right
    // after any search that finds something.
    if (m_model->rowCount() > 0)
        m_view->selectRow(0);
}

int ProductPicker::rowCount() const
{
    return m_model->rowCount();
}

QString ProductPicker::cell(int row, const QString &column) const
{
    // Out-of-range rows, including any row of an empty list, give an empty string.
    if (row < 0 || row >= m_model->rowCount())
        return {};
    // Shown columns as shown; the others (the key) as stored.
    const int c = int(m_columns.indexOf(column));
    // Shown columns go through the model index and return the text as displayed. Columns not shown
    // come from the row's stored value.
    return c < 0 ? m_model->value(row, column).toString() : m_model->index(row, c).data().toString();
}

QString ProductPicker::currentSerial() const
{
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? cell(i.row(), QStringLiteral("ProductSerial")) : QString();
}

qint64 ProductPicker::currentProductIndex() const
{
    const QModelIndex i = m_view->currentIndex();
    // 0 stands for no current row; a key that is not a number also converts to 0.
    return i.isValid() ? cell(i.row(), QStringLiteral("ProductIndex")).toLongLong() : 0;
}

} // namespace th::goods
