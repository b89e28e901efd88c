#include "ui/shared/tilemenu.h"

#include "ui/products/hovertile.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

TileMenu::TileMenu(const QString &objectName, const QList<Tile> &tiles, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint)
{
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("报表处理"));
    setMouseTracking(true);
    const QString indent = QString(2, QChar(0x3000));
    auto *grid = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        const bool active = i < tiles.size();
        auto *t = new HoverTile(active ? indent + tiles[i].text : QString(), QString(), this);
        t->setObjectName(QStringLiteral("Tile%1").arg(i + 1));
        t->setLook(Qt::white, QColor(193, 224, 255), 1, 3);
        t->setMinimumSize(300, 76);
        if (active) {
            if (auto *pic = t->findChild<QLabel *>())
                pic->setPixmap(style()->standardIcon(tiles[i].icon).pixmap(32, 32));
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
    connect(cancel, &QPushButton::clicked, this, &TileMenu::reject);
    auto *l = new QVBoxLayout(this);
    l->addLayout(grid);
    l->addWidget(cancel, 0, Qt::AlignRight);
}

QList<TileMenu::Tile> TileMenu::standardTiles()
{
    return {{QStringLiteral("报表格式保存：把当前报表的字\n段长度保存起来，在以后显示该报表\n时，按现在保存的"
                            "字段长度来显示"),
             QStyle::SP_DialogSaveButton},
            {QStringLiteral("报表格式恢复：采用系统默认的\n报表字段长度，对当前报表进行字段\n长度恢复，使报表"
                            "格式回到初始状态"),
             QStyle::SP_BrowserReload},
            {QStringLiteral(
                 "报表导出EXCEL：把当前报表导\n出保存为EXCEL格式的文件，以便实\n现进一步的数据加工和处理"),
             QStyle::SP_FileDialogDetailedView}};
}

int TileMenu::exec()
{
    m_choice = 0;
    return QDialog::exec();
}

void TileMenu::choose(int choice)
{
    m_choice = choice;
    accept();
}

void TileMenu::mouseMoveEvent(QMouseEvent *event)
{
    for (HoverTile *t : m_tiles)
        t->setHighlighted(false);
    QDialog::mouseMoveEvent(event);
}

} // namespace th
