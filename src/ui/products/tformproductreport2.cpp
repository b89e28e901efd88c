#include "ui/products/tformproductreport2.h"

#include "ui/products/hovertile.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace th {

TFormProductReport2::TFormProductReport2(const QString &programFolder, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TFormProductReport2"));
    setWindowTitle(QStringLiteral("报表处理"));
    setMouseTracking(true);
    const QString sp = QString(2, QChar(0x3000));
    // Words are separated by spaces so that the tiles wrap between words.
    const QString texts[6] = {
        sp + QStringLiteral("报表 格式 保存：把 当前 报表 的 字段 长度 保存 起来，在 以后 显示 该 报表 时，"
                            "按 现在 保存 的 字段 长度 来 显示"),
        sp + QStringLiteral(
                 "报表 格式 恢复：采用 系统 默认 的 报表 字段 长度，对 当前 报表 进行 字段 长度 恢复，"
                 "使 报表 格式 回到 初始 状态"),
        sp + QStringLiteral(
                 "报表 导出 EXCEL：把 当前 报表 导出 保存 为 EXCEL 格式 的 文件，以便 实现 进一步 的 "
                 "数据 加工 和 处理"),
        sp + QStringLiteral(
                 "货品 库存 报警：以 列表 形式 显示 当前 仓库 中 缺货 的 货品，每种 货品 的 缺货 提示值 "
                 "可以 单独 设置，默认 为 零"),
        QString(),
        QString()};
    const QStyle::StandardPixmap icons[4] = {QStyle::SP_DialogSaveButton, QStyle::SP_BrowserReload,
                                             QStyle::SP_FileDialogDetailedView, QStyle::SP_MessageBoxWarning};
    Q_UNUSED(programFolder);
    auto *grid = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        auto *t = new HoverTile(texts[i], QString(), this);
        t->setObjectName(QStringLiteral("Tile%1").arg(i + 1));
        t->setLook(Qt::white, QColor(193, 224, 255), 1, 3);
        t->setMinimumSize(300, 76);
        if (i < 4) {
            if (auto *pic = t->findChild<QLabel *>())
                pic->setPixmap(style()->standardIcon(icons[i]).pixmap(32, 32));
            connect(t, &HoverTile::clicked, this, [this, i] { choose(i + 1); });
        }
        connect(t, &HoverTile::hovered, this, [this](HoverTile *h) {
            for (HoverTile *o : m_tiles)
                o->setHighlighted(o == h);
        });
        m_tiles << t;
        grid->addWidget(t, i / 2, i % 2);
    }
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("ButtonCancel"));
    connect(cancel, &QPushButton::clicked, this, &TFormProductReport2::reject);
    auto *l = new QVBoxLayout(this);
    l->addLayout(grid);
    l->addWidget(cancel, 0, Qt::AlignRight);
}

int TFormProductReport2::exec()
{
    m_choice = 0;
    return QDialog::exec();
}

void TFormProductReport2::choose(int choice)
{
    m_choice = choice;
    accept();
}

void TFormProductReport2::mouseMoveEvent(QMouseEvent *event)
{
    for (HoverTile *t : m_tiles)
        t->setHighlighted(false);
    QDialog::mouseMoveEvent(event);
}

} // namespace th
