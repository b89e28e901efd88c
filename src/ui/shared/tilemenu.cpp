/*
 * Builds a fixed grid of six HoverTiles in three rows of two. Only the first tiles.size() of them
 * get text, an icon and a click that closes the dialog with a 1-based number; entries beyond six
 * are ignored. Highlighting is kept to one tile: a tile's hovered signal highlights it alone, and
 * a mouse move over the dialog itself clears all. exec() resets the choice to 0, so cancelling or
 * closing yields 0, and execAndRun() maps the number onto a list of actions.
 */
#include "ui/shared/tilemenu.h"

#include "ui/shared/hovertile.h"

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
    // Two full-width spaces indent each active tile's text.
    const QString indent = QString(2, QChar(0x3000));
    auto *grid = new QGridLayout;
    // Row i / 2 and column i % 2, e.g. i = 4 goes to row 2, column 0.
    for (int i = 0; i < 6; ++i) {
        const bool active = i < tiles.size();
        // An inactive tile gets empty text and no icon.
        auto *t = new HoverTile(active ? indent + tiles[i].text : QString(), QString(), this);
        t->setObjectName(QStringLiteral("Tile%1").arg(i + 1));
        t->setLook(Qt::white, QColor(193, 224, 255), 1, 3);
        t->setMinimumSize(300, 76);
        if (active) {
            // The first QLabel inside the tile receives the icon; with none, the tile stays
            // without a picture.
            if (auto *pic = t->findChild<QLabel *>())
                pic->setPixmap(style()->standardIcon(tiles[i].icon).pixmap(32, 32));
            // `i` is captured by value, and i + 1 makes the first tile choice 1.
            connect(t, &HoverTile::clicked, this, [this, i] { choose(i + 1); });
        } else {
            // Keeps keyboard focus off tiles that do nothing.
            t->setFocusPolicy(Qt::NoFocus);
        }
        // Connected for inactive tiles too, so an empty tile still takes the highlight when
        // hovered.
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
    // Words are separated by spaces so that the tiles wrap between words.
    return {
        {QStringLiteral("报表 格式 保存：把 当前 报表 的 字段 长度 保存 起来，在 以后 显示 该 报表 时，"
                        "按 现在 保存 的 字段 长度 来 显示"),
         QStyle::SP_DialogSaveButton},
        {QStringLiteral("报表 格式 恢复：采用 系统 默认 的 报表 字段 长度，对 当前 报表 进行 字段 长度 恢复，"
                        "使 报表 格式 回到 初始 状态"),
         QStyle::SP_BrowserReload},
        {QStringLiteral("报表 导出 EXCEL：把 当前 报表 导出 保存 为 EXCEL 格式 的 文件，以便 实现 进一步 的 "
                        "数据 加工 和 处理"),
         QStyle::SP_FileDialogDetailedView}};
}

int TileMenu::exec()
{
    // Without this reset a cancel after an earlier choice would still report the old tile.
    m_choice = 0;
    return QDialog::exec();
}

void TileMenu::execAndRun(const QList<std::function<void()>> &actions)
{
    // A choice outside the list, e.g. tile 3 with two actions, runs nothing.
    if (exec() == QDialog::Accepted && m_choice >= 1 && m_choice <= actions.size())
        actions[m_choice - 1]();
}

void TileMenu::choose(int choice)
{
    m_choice = choice;
    accept();
}

// With mouse tracking on, this runs when the pointer is over the dialog but not over a tile, e.g.
// in the gaps, so no tile stays lit there.
void TileMenu::mouseMoveEvent(QMouseEvent *event)
{
    for (HoverTile *t : m_tiles)
        t->setHighlighted(false);
    QDialog::mouseMoveEvent(event);
}

} // namespace th
