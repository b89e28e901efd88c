/*
 * Builds the widgets the partner price windows share: the partner picture, four editable product
 * filter boxes, the read-only price grid with its six-column model, and a price prompt. The filter
 * boxes are filled by reload() from the distinct product values and read back by search() as
 * serial, class, name and type. The grid shows one selected row at a time, and currentRow() turns
 * that selection into a model row for the window.
 */
#include "ui/partners/partnerwidgets.h"

#include "core/partners/priceservice.h"
#include "core/products/productservice.h"
#include "ui/shared/rowsetmodel.h"

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

namespace th {

namespace {
// The three arrays are parallel. Box i gets object name kObjects[i] and label kLabels[i] and is
// filled from column kColumns[i]. search() reads the boxes in this same order.
const char *kColumns[4] = {"ProductSerial", "ProductClass", "ProductName", "ProductType"};
const char *kLabels[4] = {"编号：", "类别：", "名称：", "规格："};
const char *kObjects[4] = {"BoxSerial", "BoxClass", "BoxName", "BoxType"};
} // namespace

QPixmap partnerPicture(const AppContext &ctx, int partnerType)
{
    // The file name is appended to programFolder without adding a separator. Any type other than 1
    // gets the supplier picture.
    const QString path =
        ctx.session.programFolder +
        (partnerType == 1 ? QStringLiteral("Res/Customer48.ico") : QStringLiteral("Res/Supplier48.ico"));
    QPixmap pm;
    // A missing file gives an empty pixmap rather than a load error.
    if (QFile::exists(path))
        pm.load(path);
    return pm;
}

ProductFilterBoxes::ProductFilterBoxes(QWidget *parent) : QWidget(parent)
{
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        m_boxes[i] = new QComboBox(this);
        m_boxes[i]->setObjectName(QString::fromLatin1(kObjects[i]));
        m_boxes[i]->setEditable(true);
        // Typed text is not added to the list; it stays as the edit text that search() reads.
        m_boxes[i]->setInsertPolicy(QComboBox::NoInsert);
        m_boxes[i]->setMinimumWidth(110);
        l->addWidget(new QLabel(QString::fromUtf8(kLabels[i]), this));
        l->addWidget(m_boxes[i], 1);
    }
}

void ProductFilterBoxes::reload(AppContext &ctx)
{
    for (int i = 0; i < 4; ++i) {
        Outcome o;
        const QStringList values = products::distinctValues(ctx.db, QString::fromLatin1(kColumns[i]), o);
        // A failed lookup is reported, but the loop goes on, so the other boxes still reload.
        if (!o)
            ctx.prompt.failure(o);
        m_boxes[i]->clear();
        m_boxes[i]->addItems(values);
        // Clears the typed filter, so every box starts blank after a reload.
        m_boxes[i]->setEditText(QString());
    }
}

products::ProductSearch ProductFilterBoxes::search() const
{
    products::ProductSearch s;
    s.serial = m_boxes[0]->currentText();
    s.productClass = m_boxes[1]->currentText();
    s.name = m_boxes[2]->currentText();
    s.type = m_boxes[3]->currentText();
    return s;
}

namespace {
QList<RowSetModel::Column> priceColumns(const QString &priceField)
{
    const Qt::Alignment centred = Qt::AlignCenter;
    return {{QStringLiteral("ProductSerial"), QStringLiteral("货品编号"), false, centred},
            {QStringLiteral("ProductClass"), QStringLiteral("货品类别"), false, centred},
            {QStringLiteral("ProductName"), QStringLiteral("货品名称"), false, centred},
            {QStringLiteral("ProductType"), QStringLiteral("货品规格"), false, centred},
            {QStringLiteral("ProductUnit"), QStringLiteral("单位"), false, centred},
            {priceField, QStringLiteral("参考价格"), true, centred}};
}
} // namespace

QTableView *makePriceGrid(QWidget *parent, RowSetModel *model, const QString &name)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    // Rows are looked at and picked one at a time; editing happens elsewhere, such as through
    // askPrice.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid->setAlternatingRowColors(true);
    return grid;
}

RowSetModel *makePriceModel(QObject *parent, bool listPrice)
{
    // The last column's field is ProductPrice for the list price or PriceValue for a special
    // price; its header stays "参考价格" either way.
    return new RowSetModel(
        priceColumns(listPrice ? QStringLiteral("ProductPrice") : QStringLiteral("PriceValue")), parent);
}

std::optional<double> askPrice(AppContext &ctx, const QString &caption)
{
    QString typed;
    for (;;) {
        const auto text = ctx.prompt.askText(caption, QStringLiteral("请输入货品的价格"), typed);
        // An empty optional from askText is the user cancelling, which ends the loop.
        if (!text)
            return std::nullopt;
        NumberFault fault = NumberFault::None;
        if (const auto price = partners::parsePrice(*text, &fault))
            return price;
        // Refused: said, then asked again with the text as typed, to be mended.
        ctx.prompt.warn(fault == NumberFault::TooLarge ? kMsgTooLarge : partners::kMsgPriceBad);
        // The refused text is offered as the next default so it can be corrected rather than
        // retyped.
        typed = *text;
    }
}

int currentRow(const QTableView *grid)
{
    const QModelIndex i = grid->currentIndex();
    // A valid current index alone is not enough: the row must also be selected. If the selection
    // was cleared while a current cell remains, the result is -1.
    return i.isValid() && grid->selectionModel()->isRowSelected(i.row(), {}) ? i.row() : -1;
}

} // namespace th
