/*
 * Shows a ProductPicker under a hint row with a close button, and turns a double-clicked row into
 * a choice: that row's ProductSerial goes into `result` and the dialog is accepted. load() must
 * run before each exec, since it empties `result` and refills the picker. The picker's ordering
 * choice lives in a file-level variable shared by every instance.
 */
#include "ui/goods/tformproduct2.h"

#include "ui/goods/productpicker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace th::goods {

namespace {
// The picker gets this variable's address, so every chooser in the run shares it, and the choice
// outlives each dialog object.
int s_order = 0; // the order box keeps its choice between openings
}

TFormProduct2::TFormProduct2(AppContext &ctx, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormProduct2"));
    setWindowTitle(QStringLiteral("货品选择"));
    // Only the title hint is set on top of the customize hint, so the title bar shows no close
    // button; "关闭窗口" or Escape closes the window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_picker = new ProductPicker(ctx, &s_order, this);
    auto *hint = new QHBoxLayout;
    auto *h1 = new QLabel(QStringLiteral("请在列表中双击"), this);
    auto *h2 = new QLabel(QStringLiteral("选择一个货品："), this);
    h1->setStyleSheet(QStringLiteral("color: #1f5fa8; font-weight: bold;"));
    hint->addWidget(h1);
    hint->addWidget(h2);
    hint->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("关闭窗口"), this);
    close->setObjectName(QStringLiteral("ButtonClose"));
    // Not auto-default, so Enter pressed in the picker does not close the window.
    close->setAutoDefault(false);
    hint->addWidget(close);
    auto *root = new QVBoxLayout(this);
    root->addLayout(hint);
    root->addWidget(m_picker, 1);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_picker, &ProductPicker::activated, this, &TFormProduct2::choose);
    resize(820, 460);
}

void TFormProduct2::load()
{
    // Emptied first, so a chooser closed without a choice hands back an empty number.
    result.clear();
    m_picker->refill();
}

void TFormProduct2::choose(int row)
{
    const QString serial = m_picker->cell(row, QStringLiteral("ProductSerial"));
    // A row without a number is ignored: the dialog stays open and `result` keeps its empty value.
    if (serial.isEmpty())
        return;
    result = serial;
    accept();
}

} // namespace th::goods
