/*
 * A product search dialog with four editable combo boxes for serial, class, name and type. prepare
 * fills each list with the distinct values of its column and restores the text of the session's
 * remembered search; confirm writes the four texts back into that remembered search and accepts.
 * Because the search lives in the session, the conditions carry over between openings.
 */
#include "ui/products/tformproductsearch.h"

#include "core/products/productservice.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

namespace {
// The three arrays share one index with m_boxes and with the field order that prepare and confirm
// use.
const char *kColumns[4] = {"ProductSerial", "ProductClass", "ProductName", "ProductType"};
const char *kLabels[4] = {"货品编号", "货品类别", "货品名称", "货品规格"};
const char *kObjects[4] = {"BoxSerial", "BoxClass", "BoxName", "BoxType"};
} // namespace

TFormProductSearch::TFormProductSearch(AppContext &ctx, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFormProductSearch"));
    setWindowTitle(QStringLiteral("货品信息搜索"));
    auto *group = new QGroupBox(QStringLiteral("请输入货品信息的搜索条件"), this);
    auto *form = new QFormLayout(group);
    for (int i = 0; i < 4; ++i) {
        m_boxes[i] = new QComboBox(group);
        m_boxes[i]->setObjectName(QString::fromLatin1(kObjects[i]));
        m_boxes[i]->setEditable(true);
        // Typed text stays as edit text only and is never added to the list.
        m_boxes[i]->setInsertPolicy(QComboBox::NoInsert);
        m_boxes[i]->setMinimumWidth(220);
        form->addRow(QString::fromUtf8(kLabels[i]), m_boxes[i]);
    }
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("ButtonOk"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("ButtonCancel"));
    connect(ok, &QPushButton::clicked, this, &TFormProductSearch::confirm);
    connect(cancel, &QPushButton::clicked, this, &TFormProductSearch::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *l = new QVBoxLayout(this);
    l->addWidget(group);
    l->addLayout(buttons);
    setFixedSize(sizeHint());
}

void TFormProductSearch::prepare()
{
    const products::ProductSearch &s = products::rememberedSearch(m_ctx.session);
    const QString texts[4] = {s.serial, s.productClass, s.name, s.type};
    for (int i = 0; i < 4; ++i) {
        Outcome o;
        const QStringList values = products::distinctValues(m_ctx.db, QString::fromLatin1(kColumns[i]), o);
        // A failed lookup is reported, and the loop still fills this box and goes on to the other
        // columns.
        if (!o) {
            m_ctx.prompt.failure(o);
        }
        m_boxes[i]->clear();
        m_boxes[i]->addItems(values);
        // Set after addItems, because adding items to an empty editable box selects the first one
        // and would overwrite the remembered text.
        m_boxes[i]->setEditText(texts[i]);
    }
}

void TFormProductSearch::confirm()
{
    products::ProductSearch &s = products::rememberedSearch(m_ctx.session);
    // For an editable box, currentText is whatever was typed, whether or not it is in the list.
    s.serial = m_boxes[0]->currentText();
    s.productClass = m_boxes[1]->currentText();
    s.name = m_boxes[2]->currentText();
    s.type = m_boxes[3]->currentText();
    accept();
}

} // namespace th
