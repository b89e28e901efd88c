/*
 * A batch entry window for the bill open in a TFormBuySell: the upper picker finds products, and
 * the lower grid lists the bill's stored lines with totals. A new or changed line is entered
 * through the bill editor's own TFormProduct5, and the grid is reloaded only when that editor is
 * accepted. Enter in the picker's number box looks up a typed number or scanned barcode and opens
 * the line editor at once. Deleting goes straight to GoodsBillService and marks the bill editor
 * changed. load() must run before exec.
 */
#include "ui/goods/tformproduct4.h"

#include "core/common/numbers.h"
#include "core/goods/goodsbillservice.h"
#include "ui/goods/productpicker.h"
#include "ui/goods/tformbuysell.h"
#include "ui/goods/tformproduct5.h"
#include "ui/shared/footergrid.h"
#include "ui/shared/resetgridmodel.h"
#include "ui/shared/shortcutkeys.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace th::goods {

namespace {
// Anonymous to this file, so it is kept apart from the product chooser's own ordering choice.
int s_order = 0; // the sort box keeps its choice within one run
// kColumns and kTitles run in parallel: grid column c shows field kColumns[c] under kTitles[c].
// Columns 4 to 6 (quantity, price, amount) are numeric.
const char *const kColumns[7] = {"StoreSerial",  "StoreName",  "StoreType", "StoreUnit",
                                 "StoreNumber2", "StorePrice", "StoreSum"};
const char *const kTitles[7] = {"货品编号", "货品名称", "货品规格", "单位", "数量", "单价", "金额/元"};

// The fixed width of 84 lines up the two hint labels, the one above the picker and the one above
// the grid.
QLabel *hintLabel(const QString &a, const QString &b, QWidget *parent)
{
    auto *l = new QLabel(QStringLiteral("<b style='color:#1f5fa8'>%1</b><br>%2").arg(a, b), parent);
    l->setAlignment(Qt::AlignCenter);
    l->setFixedWidth(84);
    return l;
}
} // namespace

TFormProduct4::TFormProduct4(TFormBuySell &editor, QWidget *parent) : QDialog(parent), m_editor(editor)
{
    setObjectName(QStringLiteral("FormProduct4"));
    setWindowTitle(QStringLiteral("货品批量录入"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    m_picker = new ProductPicker(editor.context(), &s_order, this);
    // The keys of a keyboard or scanner reach the box, which hands them to its
    // line edit without its filters; a key sent to the line edit itself does not
    // pass the box. Watch both.
    m_picker->serialBox()->installEventFilter(this);
    m_picker->serialBox()->lineEdit()->installEventFilter(this);
    // A double click acts like "新增记录". The row is not passed on, because newLine reads the
    // picker's current product.
    connect(m_picker, &ProductPicker::activated, this, [this] { newLine(); });

    m_lines = new FooterGrid(this);
    m_lines->setObjectName(QStringLiteral("GridBillLines"));
    m_model = new QStandardItemModel(0, 7, this);
    m_lines->setModel(m_model);
    m_lines->view()->horizontalHeader()->setStretchLastSection(true);
    connect(m_lines->view(), &QTableView::doubleClicked, this, [this] { editLine(); });

    auto *top = new QHBoxLayout;
    top->addWidget(hintLabel(QStringLiteral("双击列表选择"), QStringLiteral("一个货品"), this));
    top->addWidget(m_picker, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(hintLabel(QStringLiteral("单据货品列表"), QStringLiteral("快速编辑"), this));
    bottom->addWidget(m_lines, 1);

    auto *buttons = new QVBoxLayout;
    const std::pair<const char *, const char *> defs[] = {{"ButtonNewLine", "新增记录"},
                                                          {"ButtonEditLine", "修改记录"},
                                                          {"ButtonDeleteLine", "删除记录"},
                                                          {"ButtonClose", "关闭窗口"}};
    QPushButton *b[4];
    for (int i = 0; i < 4; ++i) {
        b[i] = new QPushButton(QString::fromUtf8(defs[i].second), this);
        b[i]->setObjectName(QString::fromLatin1(defs[i].first));
        b[i]->setAutoDefault(false);
        b[i]->setMinimumHeight(34);
        buttons->addWidget(b[i]);
    }
    buttons->addStretch(1);
    connect(b[0], &QPushButton::clicked, this, &TFormProduct4::newLine);
    connect(b[1], &QPushButton::clicked, this, &TFormProduct4::editLine);
    connect(b[2], &QPushButton::clicked, this, &TFormProduct4::deleteLine);
    connect(b[3], &QPushButton::clicked, this, &QDialog::reject);

    auto *left = new QVBoxLayout;
    left->addLayout(top, 3);
    left->addLayout(bottom, 2);
    auto *root = new QHBoxLayout(this);
    root->addLayout(left, 1);
    root->addLayout(buttons);
    resize(980, 620);
    bindCommonKeys(this);
}

void TFormProduct4::load()
{
    m_picker->refill();
    reloadLines();
    m_picker->serialBox()->setFocus();
}

void TFormProduct4::reloadLines()
{
    AppContext &ctx = m_editor.context();
    GoodsBillService s(ctx.db);
    Outcome read;
    // The lines are read by the bill editor's billIndex, so the grid shows what is stored for that
    // bill.
    const RowSet r = s.lines(m_editor.billIndex, read);
    // On a failed read the message is shown and the grid keeps its old rows, since it returns
    // before the model is reset.
    if (!read) {
        ctx.prompt.error(read.message);
        return;
    }
    resetGridModel(m_model, kTitles);
    Money quantity, amount;
    for (int row = 0; row < r.size(); ++row) {
        QList<QStandardItem *> items;
        for (int c = 0; c < 7; ++c) {
            const QVariant v = r.value(row, QString::fromLatin1(kColumns[c]));
            // Numeric columns are formatted with amountText and right-aligned. The others show the
            // stored text.
            auto *item = new QStandardItem(c >= 4 ? amountText(v.toDouble()) : v.toString());
            if (c >= 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            items << item;
        }
        // The line's StoreIndex is kept hidden in column 0, where currentLine reads it back.
        items[0]->setData(r.value(row, QStringLiteral("StoreIndex")), Qt::UserRole);
        // Worked example: stored quantities 1.5 and 2 give a quantity footer of 3.5.
        quantity += Money::fromDouble(r.value(row, QStringLiteral("StoreNumber2")).toDouble());
        amount += Money::fromDouble(r.value(row, QStringLiteral("StoreSum")).toDouble());
        m_model->appendRow(items);
    }
    const int widths[7] = {90, 170, 150, 50, 80, 80, 90};
    for (int c = 0; c < 7; ++c)
        m_lines->view()->setColumnWidth(c, widths[c]);
    m_lines->clearFooter();
    // Totals appear only when there are rows: a count such as "3条" under the number column, and
    // sums under quantity and amount. Price has no total. Row 0 is selected so that edit and
    // delete have a target.
    if (r.size() > 0) {
        m_lines->setFooter(0, QStringLiteral("%1条").arg(r.size()), Qt::blue);
        m_lines->setFooter(4, amountText(quantity), Qt::blue);
        m_lines->setFooter(6, amountText(amount), Qt::blue);
        m_lines->view()->selectRow(0);
    }
}

int TFormProduct4::lineCount() const
{
    return m_model->rowCount();
}

qint64 TFormProduct4::currentLine(QString *serial) const
{
    const QModelIndex cur = m_lines->view()->currentIndex();
    // Zero means no line; every caller treats a value of 0 or less as nothing chosen.
    if (!cur.isValid())
        return 0;
    const QStandardItem *item = m_model->item(cur.row(), 0);
    if (serial)
        *serial = item->text();
    return item->data(Qt::UserRole).toLongLong();
}

// The bill editor's single line editor is reused, and its mode, number and line index are set
// before load() reads them.
void TFormProduct4::openLineEditor(const QString &mode, const QString &serial, qint64 lineIndex)
{
    TFormProduct5 &editor = m_editor.lineEditor();
    editor.mode = mode;
    editor.productSerial = serial;
    editor.lineIndex = lineIndex;
    editor.load();
    if (editor.exec() == QDialog::Accepted)
        reloadLines();
}

void TFormProduct4::newLine()
{
    // A product index of 0 or less means no product row is chosen in the picker.
    if (m_picker->currentProductIndex() <= 0) {
        m_editor.context().prompt.warn(QStringLiteral("请先从货品列表中选择一个货品"));
        m_picker->view()->setFocus();
        return;
    }
    openLineEditor(kModeNew, m_picker->currentSerial(), 0);
}

void TFormProduct4::editLine()
{
    const qint64 line = currentLine();
    if (line <= 0) {
        m_editor.context().prompt.warn(QStringLiteral("请先选择要修改的记录"));
        m_lines->view()->setFocus();
        return;
    }
    // An edit passes no product number, only the stored line's index.
    openLineEditor(kModeEdit, {}, line);
}

void TFormProduct4::deleteLine()
{
    QString serial;
    const qint64 line = currentLine(&serial);
    // With no line chosen, nothing happens and no warning is given, unlike in editLine.
    if (line <= 0 || serial.isEmpty())
        return;
    AppContext &ctx = m_editor.context();
    GoodsBillService s(ctx.db);
    Outcome read;
    const RowSet stored = s.line(line, read);
    if (!read) {
        ctx.prompt.error(read.message);
        return;
    }
    // The line is gone from the store, for example deleted elsewhere, so the grid is only
    // refreshed and no question is asked.
    if (stored.isEmpty()) {
        reloadLines();
        return;
    }
    if (!ctx.prompt.question(kQuestionDelete, kTitleDelete))
        return;
    const Outcome o = s.deleteLine(m_editor.billIndex, m_editor.kind, line);
    if (!o) {
        ctx.prompt.failure(o);
        return;
    }
    // This sets the bill editor's `changed` output, so its caller sees that the bill was written.
    m_editor.markChanged();
    reloadLines();
}

void TFormProduct4::numberEntered()
{
    QLineEdit *box = m_picker->serialBox()->lineEdit();
    AppContext &ctx = m_editor.context();
    GoodsBillService s(ctx.db);
    // A product number typed, or a barcode scanned.
    Outcome read;
    const QString serial = s.findProduct(box->text(), read);
    if (!read) {
        ctx.prompt.error(read.message);
        return;
    }
    // Nothing matched: the text stays selected, so the next scan or typing replaces it.
    if (serial.isEmpty()) {
        box->selectAll();
        return;
    }
    openLineEditor(kModeNew, serial, 0);
    // Ready for the next number.
    box->setFocus();
    box->selectAll();
}

bool TFormProduct4::eventFilter(QObject *watched, QEvent *event)
{
    // Both objects are checked because a key may reach either one. Return and Enter are consumed
    // so the box does not act on them too; every other key passes on.
    if ((watched == m_picker->serialBox() || watched == m_picker->serialBox()->lineEdit()) &&
        event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            numberEntered();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace th::goods
